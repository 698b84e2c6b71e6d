/*
 * Runs the user interface as one active object, so the toolkit is worked from its event handler.
 * Keys, ticks and requests arrive as signals; each one first takes the counted toolkit ticks, then
 * is handled, then arms the pump if messages or invalid areas wait. UpdatePegTimerTick counts
 * ticks from outside and shares state through atomics, posting a wake-up when a toolkit timer is
 * due. UI_START_SIG creates the toolkit, and Shutdown takes it down for good.
 */
#include "TUiFsm.h"

#include "Default_Theme.h"
#include "GPIO.h"
#include "L16Screen.h"
#include "PegFramework.h"
#include "PegMessageQueue.h"
#include "PegTimerManager.h"
#include "PegVScroll.h"
#include "QAssert.h"
#include "TEvt.h"
#include "TGenSettings.h"
#include "TKbPollDriver.h"
#include "TLanguageManager.h"
#include "TLcdDriver.h"
#include "TMsg.h"
#include "TUiScreen.h"
#include "TUiState.h"
#include "TUiStateMgr.h"
#include "ZpkSignals.h"

std::atomic<u8> TUiFsm::m_isRunning{0};
u8 TUiFsm::m_keepAwake = 0;
TUiStateMgr* TUiFsm::m_uiStateMgr = nullptr;
// Toolkit ticks counted but not yet taken by the object.
std::atomic<u32> TUiFsm::m_pendingTicks{0};
// The pending count at which a wake-up is to be posted; 0 means that none is wanted.
std::atomic<u32> TUiFsm::m_wakeTicks{0};
std::atomic<TUiFsm*> TUiFsm::m_runningUi{nullptr};
// A static event outside the event pools, so it can be posted again and again without allocation.
QP::QEvt TUiFsm::m_wakeEvt{UI_PUMP_SIG, 0, 0};
GPIO* TUiFsm::m_beeperPin = nullptr;

namespace {
const char* const kModule = "'TUiFsm'";
constexpr u32 kBeeperLine = 27;
constexpr int kScrollBarWidth = 7;
constexpr int kScrollTravelOffset = 2;

const QP::QSignal kSubscriptions[] = {UI_START_SIG, KEY_PRESS_SIG, KEY_RELEASE_SIG, KEY_REPEAT_SIG, UI_PUMP_SIG,
                                      UI_TICK_SIG,  SENSOR_IDENTIFIED_SIG, GEN_SETTINGS_CHANGED_SIG, TICK_SIG,
                                      REBOOT_SIG};

u32 Payload(QP::QEvt const* e) { return static_cast<TEvt const*>(e)->m_payload; }
}  // namespace

TUiFsm::TUiFsm()
    : QP::QActive(Q_STATE_CAST(&TUiFsm::InitStat)),
      m_dimEvt(this, TICK_SIG, 0),
      m_pumpEvt(this, UI_PUMP_SIG, 0),
      m_uiTickEvt(this, UI_TICK_SIG, 0),
      m_dimmed(0),
      m_beeper(nullptr),
      m_rebootFromUi(0),
      m_rebootTicks(0),
      m_shutDown(0),
      m_lastPump(0) {}

TUiFsm::~TUiFsm() {
    // Cleared before the delete, so Beep does not keep a dangling pin; another object's pin is
    // left alone.
    if (m_beeperPin == m_beeper) m_beeperPin = nullptr;
    delete m_beeper;
}

QP::QState TUiFsm::InitStat(TUiFsm* const me, QP::QEvt const* const) {
    me->m_beeper = new GPIO(GPIO::BANK_2, kBeeperLine, GPIO::DIR_OUT, GPIO::VALUE_LOW);
    (void)me->m_beeper->streamOpen();
    m_beeperPin = me->m_beeper;
    me->LightFromSettings();
    if (!keyG.Init()) Q_FAIL(kModule);
    for (QP::QSignal s : kSubscriptions) me->subscribe(s);
    return Q_TRAN(&TUiFsm::RunState);
}

void TUiFsm::LightFromSettings() {
    lcdG.SetBkltLevel(genSettingsG.GetBkltLevel());
    lngMgrG.LanguageIx(genSettingsG.GetLanguageID());
}

QP::QState TUiFsm::RunState(TUiFsm* const me, QP::QEvt const* const e) {
    // Signals below Q_USER_SIG are the framework's own, such as entry and exit, and pass without
    // tick or pump work.
    if (e->sig < QP::Q_USER_SIG) return Handle(me, e);
    // Ticks go first so that expired timers are known to the toolkit before the event; the pump is
    // armed last because the handler may have created work.
    me->TakeTicks();
    const QP::QState state = Handle(me, e);
    me->ArmPump();
    return state;
}

QP::QState TUiFsm::Handle(TUiFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            // All three are one-shot events (interval 0), armed again where they are handled or
            // needed.
            me->m_pumpEvt.armX(kPumpTicks, 0);
            me->m_uiTickEvt.armX(kUiTickTicks, 0);
            me->m_dimEvt.armX(kDimTicks, 0);
            return Q_HANDLED();
        case UI_START_SIG:
            if (me->m_shutDown != 0 || IsRunning()) return Q_HANDLED();
            me->LightFromSettings();
            me->m_dimmed = 0;
            // The running flag is set after this, so ticks are not counted or taken before the
            // toolkit exists.
            me->InitPeg();
            m_isRunning = 1;
            m_runningUi = me;
            me->unsubscribe(UI_START_SIG);
            return Q_HANDLED();
        case KEY_PRESS_SIG:
            me->OnKey(Payload(e), TKbPollDriver::KEY_PRESSED, true);
            return Q_HANDLED();
        case KEY_RELEASE_SIG:
            me->OnKey(Payload(e), TKbPollDriver::KEY_RELEASED, false);
            return Q_HANDLED();
        case KEY_REPEAT_SIG:
            me->OnKey(Payload(e), TKbPollDriver::KEY_REPEATED, false);
            return Q_HANDLED();
        case UI_PUMP_SIG:
            // The system object's wake-up only brings the ticks, taken above.
            if (e == &me->m_pumpEvt) me->OnPump();
            return Q_HANDLED();
        case UI_TICK_SIG:
            me->OnUiTick();
            return Q_HANDLED();
        case TICK_SIG:
            // Ignored while a screen holds the display awake; OnUiTick starts a new period once
            // that ends.
            if (m_keepAwake == 0 && me->m_dimmed == 0 && me->m_shutDown == 0) {
                lcdG.SetBkltLevel(static_cast<TLcdDriver::BkLtT>(kDimLevel));
                me->m_dimmed = 1;
            }
            return Q_HANDLED();
        case GEN_SETTINGS_CHANGED_SIG:
            me->LightFromSettings();
            // The new level is lit: the display dims again after 30 minutes.
            if (me->m_dimmed != 0 && me->m_shutDown == 0) {
                me->m_dimmed = 0;
                me->m_dimEvt.armX(kDimTicks, 0);
            }
            return Q_HANDLED();
        case SENSOR_IDENTIFIED_SIG:
            if (IsRunning()) TUiStateMgr::SystemSignal(e);
            return Q_HANDLED();
        case REBOOT_SIG:
            if (me->m_shutDown != 0) return Q_HANDLED();
            if (Payload(e) == kRebootFromUi && IsRunning()) {
                // The screen says goodbye for 3 s; a second request adds nothing.
                me->m_rebootFromUi = 1;
            } else {
                me->Shutdown();
            }
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

// A key outside the known range is not delivered, yet its press still lights the display. Releases
// and repeats do not restart the dim time. The press that ends dimming also reaches the screen.
void TUiFsm::OnKey(u32 key, u32 state, bool press) {
    if (!IsRunning()) return;
    if (key < TKbPollDriver::KB_NONE) {
        TMsg::ProcessKey(static_cast<TKbPollDriver::KeyT>(key), static_cast<TKbPollDriver::KeyStateT>(state));
    }
    if (!press) return;
    if (m_dimmed != 0) {
        lcdG.SetBkltLevel(genSettingsG.GetBkltLevel());
        m_dimmed = 0;
    }
    m_dimEvt.armX(kDimTicks, 0);
}

void TUiFsm::OnPump() {
    if (!IsRunning()) return;
    (void)TMsg::PegUpdate();
    m_lastPump = QP::QF::tickCount();
    // An event handled while this pump waited in the queue may have armed
    // it again: the next one is 70 ms from this one.
    m_pumpEvt.disarm();
}

// Withdraws the wake-up request, then takes the whole count in one exchange; ticks that arrive
// during the loop stay counted for the next call.
void TUiFsm::TakeTicks() {
    if (!IsRunning()) return;
    m_wakeTicks = 0;
    for (u32 n = m_pendingTicks.exchange(0); n > 0; --n) PegFramework::TimerTick();
}

bool TUiFsm::HasWork() const {
    const PegMessageQueue* queue = PegFramework::MessageQueue();
    const L16Screen* screen = PegFramework::Screen();
    return (queue != nullptr && !queue->IsEmpty()) || (screen != nullptr && !screen->InvalidAreas().empty());
}

// Decides how the object wakes next: by the pump if work waits, otherwise by a tick count. While
// the pump is armed no wake-up is requested, as its event brings the ticks along.
void TUiFsm::ArmPump() {
    if (!IsRunning() || m_pumpEvt.isArmed()) return;
    for (;;) {
        if (HasWork()) {
            const u32 since = QP::QF::tickCount() - m_lastPump;
            // Keeps pumps kPumpTicks apart: 2 ticks after the last one, it waits kPumpTicks - 2.
            // An overdue pump uses 1, because a time event cannot be armed with 0. The unsigned
            // difference stays right when the tick counter wraps.
            m_pumpEvt.armX(since >= kPumpTicks ? 1 : kPumpTicks - since, 0);
            return;
        }
        const PegTimerManager* timers = PegFramework::Timers();
        u32 next = timers != nullptr ? timers->TicksToNext() : 0;
        // Published before the pending count is read again; in the other order, a tick landing
        // between the two could reach the limit without anyone noticing.
        m_wakeTicks = next;
        if (next == 0 || m_pendingTicks.load() < next) return;
        // Ticks counted meanwhile expire a timer: taken here, unless the
        // system object took the wake-up first and sends it.
        if (!m_wakeTicks.compare_exchange_strong(next, 0)) return;
        TakeTicks();
    }
}

void TUiFsm::OnUiTick() {
    if (!IsRunning()) return;
    TUiStateMgr::TimerTick();
    if (m_keepAwake != 0) {
        m_dimEvt.disarm();
    } else if (!m_dimEvt.isArmed()) {
        m_dimEvt.armX(kDimTicks, 0);
    }
    TUiState::CheckSecurityUnlockTimeout();
    // Armed before the reboot check, so that Shutdown can disarm it again.
    m_uiTickEvt.armX(kUiTickTicks, 0);
    if (m_rebootFromUi != 0 && ++m_rebootTicks >= kRebootUiTicks) {
        m_rebootFromUi = 0;
        m_rebootTicks = 0;
        Shutdown();
    }
}

// The object is first withdrawn from the tick side and its time events stopped, then the key
// thread and the toolkit go. The acknowledgement comes last, when all this is done. m_shutDown
// blocks a later start.
void TUiFsm::Shutdown() {
    m_runningUi = nullptr;
    m_wakeTicks = 0;
    m_uiTickEvt.disarm();
    m_pumpEvt.disarm();
    m_dimEvt.disarm();
    keyG.DeleteKBPollThread();
    DeInitPeg();
    m_isRunning = 0;
    m_shutDown = 1;
    m_rebootAck.Acknowledge();
}

void TUiFsm::InitPeg() {
    // Installed before the toolkit is created, so that bitmaps can be found from the first window
    // on.
    PegFramework::Resources().Install(&Default_Theme_ResourceTable);
    // The toolkit makes its screen through CreatePegScreen: the LCD's driver.
    if (!PegFramework::Create(PegRect(0, 0, 239, 319)) || TUiScreen::GetScreen() == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    PegVScroll::SetScrollInfo({Default_Theme_VSCROLL_THUMB_UP_Bitmap, Default_Theme_VSCROLL_THUMB_FILL_Bitmap,
                               Default_Theme_VSCROLL_THUMB_DOWN_Bitmap, 0xC000, kScrollBarWidth, kScrollBarWidth - 3,
                               kScrollTravelOffset});
    m_uiStateMgr = new TUiStateMgr();
    if (!TUiStateMgr::StateInit()) Q_FAIL(kModule);
    m_keepAwake = 0;
}

void TUiFsm::DeInitPeg() {
    // A reboot may come before the interface was started; then there is nothing to take down.
    if (!PegFramework::IsCreated()) return;
    TMsg::AppExit();
    // The state manager goes while the toolkit still exists.
    delete m_uiStateMgr;
    m_uiStateMgr = nullptr;
    PegFramework::Destroy();
}

// With m_wakeTicks at 5, the fifth pending tick posts the wake-up. The exchange to 0 lets one side
// win, this call or ArmPump, so a request leads to at most one post.
void TUiFsm::UpdatePegTimerTick() {
    if (!IsRunning()) return;
    const u32 pending = ++m_pendingTicks;
    u32 wake = m_wakeTicks.load();
    if (wake == 0 || pending < wake || !m_wakeTicks.compare_exchange_strong(wake, 0)) return;
    // A wake-up that finds the queue nearly full is dropped: the object is
    // busy and takes the ticks at its next event (the UI tick at the latest).
    TUiFsm* ui = m_runningUi.load();
    if (ui != nullptr) (void)ui->post_(&m_wakeEvt, TEvt::kInputQueueMargin);
}

// Does nothing until InitStat has made the pin.
void TUiFsm::Beep(char on) {
    if (m_beeperPin != nullptr) (void)m_beeperPin->streamWrite(on != 0 ? GPIO::VALUE_HIGH : GPIO::VALUE_LOW);
}
