#pragma once
#include "TAvHeldMenu.h"
#include "TChoiceList.h"
#include "TValueEditor.h"

class TPgmSettings;

// The basic settings of a Kir-Van port: the ultrasonic settings (transducer,
// sensor height, sediment, level calibration) and the velocity settings
// (method, site multiplier, DUZ port and direction). Height, level
// calibration and multiplier are entered or calculated by the calibration
// wizard on this menu's copy.
class TUiStateKirvanBasic : public TAvHeldMenu {
public:
    explicit TUiStateKirvanBasic(SensorPortT port);
    ~TUiStateKirvanBasic() override;

    static TUiState* Create(SensorPortT port) { return new TUiStateKirvanBasic(port); }
    // The menu's copy, lent to the calibration wizard; null while closed.
    static TPgmSettings* MyPgm() { return PgmOf(m_slot); }

    enum EditorT : u32 { ED_HEIGHT, ED_SEDIMENT, ED_LEVEL, ED_MULTIPLIER };
    static const TValueEditor::DefT m_editors[];

private:
    static TString Value(TSettingsMenu& m, const RowT& r);
    static bool DuzShown(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenMenu(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenEditor(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenList(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenWizard(TSettingsMenu& m, const RowT& r);
    static TUiState* Choose(TChoiceList& list, u32 tag);

    static SlotT m_slot;
    static const RowT m_rows[];
    static const MenuT m_menu;
    static const RowT m_usonicRows[];
    static const RowT m_velocityRows[];
    static const RowT m_heightRows[];
    static const RowT m_levelRows[];
    static const RowT m_multiplierRows[];
    static const MenuT m_menus[];
    static const TChoiceList::DefT m_lists[];
};
