#include "TMsg.h"

#include "PegFramework.h"
#include "PegMessageQueue.h"
#include "PegPresentationManager.h"
#include "QAssert.h"
#include "TUiState.h"

namespace {
const char* const kModule = "'TMsg'";
constexpr int kExit = -PM_EXIT;
}  // namespace

const u16 TMsg::m_keyMap[8][3] = {
    {0x4000, 0x4001, 0x4002}, {0x4003, 0x4004, 0x4005}, {0x4006, 0x4007, 0x4008}, {0x4009, 0x400A, 0x400B},
    {0x400C, 0x400D, 0x400E}, {0x400F, 0x4010, 0x4011}, {0x4012, 0x4013, 0x4014}, {0x4015, 0x4016, 0x4017},
};

void TMsg::ProcessKey(TKbPollDriver::KeyT key, TKbPollDriver::KeyStateT state) {
    PegMessageQueue* queue = PegFramework::MessageQueue();
    // An input code that is none of the eight keys gives no message.
    if (queue != nullptr && key < TKbPollDriver::KB_NONE) {
        if (state > TKbPollDriver::KEY_REPEATED) {
            Q_FAIL(kModule);
            return;
        }
        PegMessage m(m_keyMap[key][state]);
        if (!queue->Fold(m)) {
            Q_FAIL(kModule);
            return;
        }
    }
    TUiState::ExtendSecurityUnlockTime();
}

namespace {

// A request about the window to the presentation manager.
void PushRequest(uint16_t type, PegThing* window) {
    PegMessageQueue* queue = PegFramework::MessageQueue();
    if (queue == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    PegMessage m(type, PegFramework::Presentation());
    m.source = window;
    if (!queue->Push(m)) Q_FAIL(kModule);
}

}  // namespace

void TMsg::AddWin(PegThing* window) {
    if (PegFramework::Presentation() != nullptr) PushRequest(PM_ADD, window);
}

void TMsg::CloseWin(PegThing* window) {
    if (PegFramework::Presentation() == nullptr) {
        // No toolkit to hand it to: it goes at once.
        delete window;
        return;
    }
    PushRequest(PM_CLOSE, window);
}

int TMsg::PegUpdate() { return PegFramework::Pump() == kExit ? kExit : 0; }

void TMsg::AppExit() {
    PegPresentationManager* pm = PegFramework::Presentation();
    PegMessageQueue* queue = PegFramework::MessageQueue();
    if (pm == nullptr || queue == nullptr) return;
    if (!queue->Fold(PegMessage(PM_EXIT, pm))) {
        Q_FAIL(kModule);
        return;
    }
    // The queue is first in, first out: the exit comes after what is queued.
    while (PegFramework::IsCreated() && !PegFramework::MessageQueue()->IsEmpty()) {
        if (PegUpdate() == kExit) return;
    }
}
