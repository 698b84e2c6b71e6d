#pragma once
#include "TSettingsMenu.h"

// The RT5200's basic settings of one port: mounting, sediment, level offset
// and the level-adjust calibration, on a copy held until the menu closes.
// The level adjust writes into this copy too.
class TUiStateUlvexBasic : public TSettingsMenu {
public:
    explicit TUiStateUlvexBasic(SensorPortT port);
    ~TUiStateUlvexBasic() override;

    // The open menu's copy; null while no menu is open.
    static TPgmSettings* MyPgm();
    static TUiState* Create(SensorPortT port) { return new TUiStateUlvexBasic(port); }

private:
    static TUiState* OpenMounting(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenSediment(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenOffset(TSettingsMenu& m, const RowT& r);
    static TUiState* OpenAdjust(TSettingsMenu& m, const RowT& r);

    static const RowT m_rows[];
    static const MenuT m_menu;
    static TUiStateUlvexBasic* m_open;
};
