#include "TUiHarness.h"

#include <fstream>

#include "ConfigLinks.h"
#include "DriverLinks.h"
#include "L16Screen.h"
#include "TGenSettings.h"
#include "LoggingLinks.h"
#include "PegFramework.h"
#include "PegMessageQueue.h"
#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TFreshUnit.h"
#include "TLcdDriver.h"
#include "TGenSettings.h"
#include "TStandInHomeScreens.h"
#include "TUiSettingsSource.h"
#include "TSysClock.h"
#include "TTimer.h"
#include "TTitleBar.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

TFakeClockLine fakeClockLineG;

TimeDateFormatT TFakeClockLine::DateFormat() { return genSettingsG.GetTimeDateFormat(); }

void TUiHarness::SetUp() {
    // Line settling is skipped, also when the UI object's beeper line goes
    // after the test.
    SetDelayHook([](u64) {});
    WireUtilStandIns();
    WireDriverStandIns();
    WireConfigStandIns();
    WireLoggingStandIns();
    TAssertRecorder::Clear();
    TBoardModels::InstallAll();
    TSysClock::Freeze(kClock);
    sysTimeG = 1000;
    QP::QF::init();
    QP::QF::psInit(m_subscr, MAX_SIG);
    QP::QF::poolInit(m_pool, sizeof(m_pool), sizeof(TEvt));
    ASSERT_TRUE(TFreshUnit::Start());
    // The clock as the window tests read it (12-hour, month first), over
    // the settings' defaults (a change publishes: after this test's pool).
    ASSERT_TRUE(genSettingsG.PutTimeDateFormat(MMDDYY_12H));
    ASSERT_TRUE(lcdG.Init(nullptr));
    fakeClockLineG.status = IClockLine::UnitStatusT{false, 0, 0.0f};
    clockLineLinkG.Wire(&fakeClockLineG);
    TStandInHomeScreens::Wire();
    TUiSettingsSource::Wire();
    m_ui.startDriven(2, m_queue, 32);
}

void TUiHarness::TearDown() {
    if (TUiFsm::IsRunning()) Publish(REBOOT_SIG, 0);
    m_ui.stopDriven();
    TStandInHomeScreens::Wire();
    clockLineLinkG.Unwire();
    TUiFsm::KeepAwake(0);
    TUiState::m_isSecurityUnlocked = 0;
    // No password for the next test in the process.
    EXPECT_TRUE(genSettingsG.PutUsrPwd(0));
    TSysClock::Release();
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

void TUiHarness::Start() {
    TEvt::PostLIFO(&m_ui, UI_START_SIG);
    Run();
    ASSERT_TRUE(TUiFsm::IsRunning());
    PegFramework::Screen()->SetRecorder(&m_rec);
    Pump();
}

void TUiHarness::Ticks(u32 n) {
    for (u32 i = 0; i < n; ++i) {
        QP::QF::tickX_(0);
        Run();
    }
}

void TUiHarness::PegTicks(u32 n) {
    for (u32 i = 0; i < n; ++i) TUiFsm::UpdatePegTimerTick();
}

size_t TUiHarness::QueuedToolkitMessages() const {
    return PegFramework::MessageQueue() != nullptr ? PegFramework::MessageQueue()->Count() : 0;
}

void TUiHarness::Pump() {
    // One pump more than the messages: the last one also draws.
    do {
        Ticks(TUiFsm::kPumpTicks);
    } while (QueuedToolkitMessages() > 0);
}

void TUiHarness::Settle() {
    // What the test changed on the screen by hand stands for a screen
    // state's work in an event: the object's next event (a wake-up, as the
    // system object's) arms the pump for it.
    TEvt::Post(&m_ui, UI_PUMP_SIG);
    Run();
    Pump();
}

void TUiHarness::Tap(TKbPollDriver::KeyT k) {
    Press(k);
    Release(k);
    Pump();
}

std::vector<std::string> TUiHarness::BeeperLog() const {
    std::ifstream in(m_board.Root() + "/board/beeper.log");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

u32 TUiHarness::BacklightDuty() const {
    return static_cast<u32>(std::stoul(m_board.ReadFile("/sys/class/pwm/pwmchip0/pwm0/duty_cycle")));
}

TRecState::TRecState(const std::string& name, std::vector<std::string>& log, TUiState::StateFlagT flag)
    : TUiState(new TBaseWin(CURSOR_REPEAT_NONE)), m_name(name), m_log(log) {
    if (flag != 0) FlagSet(flag);
}

TRecState::~TRecState() { m_log.push_back(m_name + ":Delete"); }

TUiState* TRecState::Log(const char* what, const std::function<TUiState*()>& f) {
    m_log.push_back(m_name + ":" + what);
    return f ? f() : nullptr;
}

void TRecState::Note(const char* what, const std::function<void()>& f) {
    m_log.push_back(m_name + ":" + what);
    if (f) f();
}

TUiState* TRecState::MenuButton() {
    m_log.push_back(m_name + ":Menu");
    return TUiState::MenuButton();
}

TUiState* TRecState::StatusButton() {
    m_log.push_back(m_name + ":Status");
    return TUiState::StatusButton();
}

TUiState* TRecHomeScreens::MainMenu() {
    m_menu = new TRecState("menu", m_log, TUiState::STATE_MAIN_MENU);
    return m_menu;
}

TUiState* TRecHomeScreens::Status() { return new TRecState("status", m_log, TUiState::STATE_STATUS); }

TUiState* TRecHomeScreens::SlideShow() { return new TRecState("slides", m_log, TUiState::STATE_STATUS); }
