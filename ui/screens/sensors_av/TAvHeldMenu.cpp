#include "TAvHeldMenu.h"

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TPgmCopyHolder.h"
#include "TUiStateMgr.h"

TAvHeldMenu::TAvHeldMenu(const MenuT& menu, SensorPortT port, SlotT& slot)
    : TSettingsMenu(menu, port), m_slot(slot), m_owner(slot.holder == nullptr) {
    if (!m_owner) {
        // A second menu of the class: it works on the first one's copy.
        Q_FAIL(slot.module);
        return;
    }
    slot.holder = new TPgmCopyHolder();
    slot.port = port;
}

TAvHeldMenu::~TAvHeldMenu() {
    if (!m_owner) return;
    TPgmCopyHolder* h = m_slot.holder;
    m_slot.holder = nullptr;
    m_slot.port = static_cast<SensorPortT>(4);
    const bool stored = h->Store();
    delete h;
    // Over the screen the menu returns to, whichever key closed it.
    if (!stored) TUiStateMgr::AddState(sensorScreenHostLinkG->SettingFailedNotice(1));
}

TPgmSettings* TAvHeldMenu::PgmOf(const SlotT& slot) { return slot.holder != nullptr ? slot.holder->Pgm() : nullptr; }
