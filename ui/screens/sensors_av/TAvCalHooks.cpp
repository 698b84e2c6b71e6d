/*
 * Forwards a request for a calibration wizard to the creator installed for it. With none installed
 * it returns a list page titled with titleId; the creators themselves don't receive that id.
 */
#include "TAvCalHooks.h"

#include "TUiStateListStandIn.h"

TAvCalHooks::KirvanFuncT TAvCalHooks::m_kirvan = nullptr;
TAvCalHooks::VukoFuncT TAvCalHooks::m_vuko = nullptr;

TUiState* TAvCalHooks::Kirvan(SensorPortT port, TUiState* home, u32 type, u32 source, u32 titleId) {
    if (m_kirvan != nullptr) return m_kirvan(port, home, type, source);
    return new TUiStateListStandIn(static_cast<ELngMess>(titleId));
}

TUiState* TAvCalHooks::Vuko(SensorPortT port, TUiState* home, u32 type, u32 useMenuCopy, u32 fromSetup,
                            u32 titleId) {
    if (m_vuko != nullptr) return m_vuko(port, home, type, useMenuCopy, fromSetup);
    return new TUiStateListStandIn(static_cast<ELngMess>(titleId));
}
