#pragma once
#include "TDataDef.h"
#include "Types.h"

class TUiState;

// Where the settings menus' "calculate" rows start the calibration wizards:
// the wizards install their creators at bring-up; until then a row opens a
// stand-in list titled with the row's text. The wizard works on the copy of
// the menu named by source (the menus' MyPgm()).
class TAvCalHooks {
public:
    // type: 0 sensor height, 1 level, 2 site multiplier; source: 1 the
    // basic settings' copy, 2 the tech support settings' copy.
    typedef TUiState* (*KirvanFuncT)(SensorPortT port, TUiState* home, u32 type, u32 source);
    // type: 0 level, 1 velocity coefficient; useMenuCopy 1: the basic
    // settings' copy; fromSetup 0: not started by the setup wizard.
    typedef TUiState* (*VukoFuncT)(SensorPortT port, TUiState* home, u32 type, u32 useMenuCopy, u32 fromSetup);

    static void InstallKirvan(KirvanFuncT f) { m_kirvan = f; }
    static void InstallVuko(VukoFuncT f) { m_vuko = f; }
    // The wizard's first state (a stand-in titled titleId while none is
    // installed).
    static TUiState* Kirvan(SensorPortT port, TUiState* home, u32 type, u32 source, u32 titleId);
    static TUiState* Vuko(SensorPortT port, TUiState* home, u32 type, u32 useMenuCopy, u32 fromSetup, u32 titleId);

private:
    static KirvanFuncT m_kirvan;
    static VukoFuncT m_vuko;
};
