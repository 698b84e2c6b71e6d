#pragma once
#include "TAvHeldMenu.h"
#include "TTextChoiceEditor.h"
#include "TValueEditor.h"

class TPgmSettings;

// The advanced settings of a Kir-Van port: the FFT limits, velocity
// cutouts, substitute velocity, low level cutout, NOH and NOL counts and
// the two median filters, each row opening its editor on the menu's copy.
class TUiStateKirvanApp : public TAvHeldMenu {
public:
    explicit TUiStateKirvanApp(SensorPortT port);
    ~TUiStateKirvanApp() override;

    static TUiState* Create(SensorPortT port) { return new TUiStateKirvanApp(port); }
    // The menu's copy; null while no menu is open.
    static TPgmSettings* MyPgm() { return PgmOf(m_slot); }

    static const TValueEditor::DefT m_editors[];
    static const TTextChoiceEditor::DefT m_filters[];

private:
    static TString Value(TSettingsMenu& m, const RowT& r);
    static TString FilterValue(TSettingsMenu& m, const RowT& r);
    static TString PlainLabel(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenFilter(TSettingsMenu& m, const RowT& r);

    static SlotT m_slot;
    static const RowT m_rows[];
    static const MenuT m_menu;
};
