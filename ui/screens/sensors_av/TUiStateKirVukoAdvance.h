#pragma once
#include "TAvHeldMenu.h"
#include "TTextChoiceEditor.h"
#include "TValueEditor.h"

class TPgmSettings;

// The advanced settings of a Kir-Vuko port: the velocity settings (low
// level cutout, bad-velocity band, substitute velocity, median filters) and
// the measurement count, edited on the menu's copy.
class TUiStateKirVukoAdvance : public TAvHeldMenu {
public:
    explicit TUiStateKirVukoAdvance(SensorPortT port);
    ~TUiStateKirVukoAdvance() override;

    static TUiState* Create(SensorPortT port) { return new TUiStateKirVukoAdvance(port); }
    static TPgmSettings* MyPgm() { return PgmOf(m_slot); }

    static const TValueEditor::DefT m_editors[];
    static const TTextChoiceEditor::DefT m_choices[];

private:
    static TString Value(TSettingsMenu& m, const RowT& r);
    static void ListLook(TSettingsMenu& m);
    static void CountLook(TSettingsMenu& m);
    static TUiState* OpenMenu(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenChoice(TSettingsMenu& m, const RowT& r);

    static SlotT m_slot;
    static const RowT m_rows[];
    static const MenuT m_menu;
    static const RowT m_velocityRows[];
    static const RowT m_countRows[];
    static const MenuT m_menus[];
};
