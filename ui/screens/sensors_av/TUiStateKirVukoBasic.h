#pragma once
#include "TAvHeldMenu.h"
#include "TValueEditor.h"

class TPgmSettings;

// The basic settings of a Kir-Vuko port: sediment, sensor offset, level
// calibration and the velocity coefficient; level calibration and
// coefficient are entered or measured by the calibration wizard on this
// menu's copy.
class TUiStateKirVukoBasic : public TAvHeldMenu {
public:
    // The port settings menu's entry: the menu, for the caller to push. The
    // home is handed to the calibration wizard; the options do nothing.
    static TUiState* CreateBasicSetupWizard(SensorPortT port, TUiState* home, unsigned char, char);
    static TUiState* Create(SensorPortT port) { return CreateBasicSetupWizard(port, nullptr, 1, 0); }
    ~TUiStateKirVukoBasic() override;

    // The menu's copy, lent to the calibration wizard; null while closed.
    static TPgmSettings* MyPgm() { return PgmOf(m_slot); }
    static TUiState* WizardHome() { return m_wizardHomePtr; }

    enum EditorT : u32 { ED_SEDIMENT, ED_OFFSET, ED_LEVEL, ED_COEFFICIENT, ED_VELOCITY };
    static const TValueEditor::DefT m_editors[];

private:
    explicit TUiStateKirVukoBasic(SensorPortT port);

    static TString Value(TSettingsMenu& m, const RowT& r);
    static void Measured(TSettingsMenu& m);
    static TUiState* OpenMenu(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenWizard(TSettingsMenu& m, const RowT& r);

    static SlotT m_slot;
    static TUiState* m_wizardHomePtr;
    static const RowT m_rows[];
    static const MenuT m_menu;
    static const RowT m_levelRows[];
    static const RowT m_coefRows[];
    static const RowT m_calcRows[];
    static const MenuT m_menus[];
};
