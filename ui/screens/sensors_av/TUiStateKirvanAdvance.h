#pragma once
#include "TAvHeldMenu.h"
#include "TChoiceList.h"
#include "TValueEditor.h"

class TPgmSettings;

// The tech support settings of a Kir-Van port: the surcharge settings (DUZ
// triggers and multiplier, auto calibration and its range, stability,
// trigger count, surcharge level calibration) and the PMR and NOS quality
// limits, edited on the menu's copy. The surcharge level calibration is
// entered or calculated by the calibration wizard on this copy.
class TUiStateKirvanAdvance : public TAvHeldMenu {
public:
    explicit TUiStateKirvanAdvance(SensorPortT port);
    ~TUiStateKirvanAdvance() override;

    static TUiState* Create(SensorPortT port) { return new TUiStateKirvanAdvance(port); }
    // The menu's copy, lent to the calibration wizard; null while closed.
    static TPgmSettings* MyPgm() { return PgmOf(m_slot); }

    static const TValueEditor::DefT m_editors[];

private:
    static TString Value(TSettingsMenu& m, const RowT& r);
    static void Look(TSettingsMenu& m);
    static void SubLook(TSettingsMenu& m);
    static TUiState* OpenMenu(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenAutoCal(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenWizard(TSettingsMenu& m, const RowT& r);
    static TUiState* Choose(TChoiceList& list, u32 tag);

    static SlotT m_slot;
    static const RowT m_rows[];
    static const MenuT m_menu;
    static const RowT m_surchargeRows[];
    static const RowT m_qualityRows[];
    static const RowT m_levelRows[];
    static const MenuT m_menus[];
    static const TChoiceList::DefT m_autoCal;
};
