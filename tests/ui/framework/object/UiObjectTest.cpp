// The UI object: keys into toolkit messages, the pump, the UI tick, the
// backlight's dimming and the shutdown for a reboot.
#include <sys/time.h>

#include <cstring>

#include "PegFramework.h"
#include "PegMessageQueue.h"
#include "TGenSettings.h"
#include "TLcdDriver.h"
#include "TTimer.h"
#include "TUiHarness.h"
#include "TUiStateMgr.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"

namespace {

class TRebootCounter : public IRebootCounter {
public:
    void IncrementRebootCounter() override { ++count; }
    int count = 0;
};

class UiObject : public TUiHarness {
protected:
    void SetUp() override {
        TUiHarness::SetUp();
        rebootCounterLinkG.Wire(&m_acks);
    }
    // The backlight duty at the settings level and at the dim level.
    bool Lit() const { return lcdG.GetBkltLevel() == genSettingsG.GetBkltLevel() && !m_ui.IsDimmed(); }
    bool Dim() const { return lcdG.GetBkltLevel() == TUiFsm::kDimLevel && m_ui.IsDimmed(); }
    TRebootCounter m_acks;
};

TEST_F(UiObject, TwoPressesInOnePumpPeriodGiveOneMessageAndKeysBeforeStartAreIgnored) {
    Press(TKbPollDriver::KB_UP);  // no toolkit yet: nothing happens
    Start();
    Press(TKbPollDriver::KB_UP);
    Press(TKbPollDriver::KB_UP);
    EXPECT_EQ(QueuedToolkitMessages(), 1u);
    ASSERT_FALSE(PegFramework::MessageQueue()->IsEmpty());
    EXPECT_EQ(PegFramework::MessageQueue()->Messages().front().type, 0x4006);
    Release(TKbPollDriver::KB_UP);
    Repeat(TKbPollDriver::KB_DOWN);
    EXPECT_EQ(QueuedToolkitMessages(), 3u);
    // Id 8 is none of the eight keys: no message.
    Press(TKbPollDriver::KB_NONE);
    EXPECT_EQ(QueuedToolkitMessages(), 3u);
    // One message per pump.
    Ticks(TUiFsm::kPumpTicks);
    EXPECT_EQ(QueuedToolkitMessages(), 2u);
    Settle();
    EXPECT_EQ(QueuedToolkitMessages(), 0u);
}

// A burst while the UI thread is held up: a thousand key records from the
// reader and two seconds of ticks (the pump, the UI tick). The keys beyond
// the queue's margin are dropped, each time event waits once, and nothing
// reaches the framework's assertions; afterwards every event is back.
TEST_F(UiObject, ABurstOfKeysAndTicksWhileTheUiIsHeldUpIsDroppedBeyondTheMarginWithoutAnAssertion) {
    Start();
    const u32 freeBefore = QP::QF::poolFree();
    std::vector<u8> records;
    const unsigned codes[] = {81, 72, 75, 71};
    // An input record: the time, then type (1: a key), code and value.
    constexpr size_t kAt = sizeof(timeval), kRecord = kAt + 8;
    for (int i = 0; i < 1000; ++i) {
        u8 rec[kRecord] = {};
        const u16 type = 1, code = static_cast<u16>(codes[i % 4]);
        const s32 value = i % 3;  // release, press, repeat
        std::memcpy(rec + kAt, &type, 2);
        std::memcpy(rec + kAt + 2, &code, 2);
        std::memcpy(rec + kAt + 4, &value, 4);
        records.insert(records.end(), rec, rec + kRecord);
        if (i % 5 == 0) QP::QF::tickX_(0);
    }
    keyG.HandleEvents(records.data(), records.size());
    EXPECT_LE(m_ui.queueUsed(), 32u - TEvt::kInputQueueMargin + 3u);  // the keys and the three time events
    EXPECT_GE(m_ui.queueUsed(), 32u - TEvt::kInputQueueMargin);
    Settle();
    EXPECT_EQ(QP::QF::poolFree(), freeBefore);
}

TEST_F(UiObject, DimsAtTheLastTickOfThirtyMinutesAndAPressUndimsOnce) {
    Start();
    Press(TKbPollDriver::KB_UP);  // re-arms the dim time-out from here
    Ticks(TUiFsm::kDimTicks - 1);
    EXPECT_TRUE(Lit());
    Ticks(1);
    EXPECT_TRUE(Dim());
    // A held key: the repeats neither wake nor re-arm; the press does once.
    Repeat(TKbPollDriver::KB_UP);
    EXPECT_TRUE(Dim());
    Press(TKbPollDriver::KB_NONE);  // no message, but it wakes
    EXPECT_TRUE(Lit());
    Ticks(100);
    Repeat(TKbPollDriver::KB_UP);
    Release(TKbPollDriver::KB_UP);
    Ticks(TUiFsm::kDimTicks - 101);
    EXPECT_TRUE(Lit());
    Ticks(1);
    EXPECT_TRUE(Dim());
}

TEST_F(UiObject, KeepAwakeHoldsOffTheDimAndItsEndStartsItAgainAtTheNextUiTick) {
    Start();
    TUiFsm::KeepAwake(1);
    Ticks(TUiFsm::kUiTickTicks);
    EXPECT_FALSE(m_ui.IsDimArmed());
    Ticks(TUiFsm::kDimTicks + 10);
    EXPECT_TRUE(Lit());
    TUiFsm::KeepAwake(0);
    // The next UI tick is due within 50 ticks and arms the full time-out.
    u32 n = 0;
    while (!m_ui.IsDimArmed() && n < TUiFsm::kUiTickTicks) {
        Ticks(1);
        ++n;
    }
    ASSERT_TRUE(m_ui.IsDimArmed());
    Ticks(TUiFsm::kDimTicks - 1);
    EXPECT_TRUE(Lit());
    Ticks(1);
    EXPECT_TRUE(Dim());
}

TEST_F(UiObject, SettingsChangeWhileDimmedLightsTheNewLevelAndDimsAgainLater) {
    Start();
    Press(TKbPollDriver::KB_UP);
    Ticks(TUiFsm::kDimTicks);
    ASSERT_TRUE(Dim());
    ASSERT_TRUE(genSettingsG.PutBkltLevel(TLcdDriver::BKLT_80));
    Publish(GEN_SETTINGS_CHANGED_SIG);
    EXPECT_EQ(lcdG.GetBkltLevel(), 80u);
    EXPECT_FALSE(m_ui.IsDimmed());
    EXPECT_EQ(BacklightDuty() * 100 / 1000000, 80u) << "inversed PWM or not, the level is in the duty file";
    Ticks(TUiFsm::kDimTicks);
    EXPECT_TRUE(Dim());
}

TEST_F(UiObject, RebootFromTheUiStopsAtTheSixthUiTickAndAcknowledgesOnce) {
    Start();
    Publish(REBOOT_SIG, TUiFsm::kRebootFromUi);
    Publish(REBOOT_SIG, TUiFsm::kRebootFromUi);  // adds nothing
    // The UI tick is a one-shot re-armed by its handler: count handled ticks.
    u32 uiTicks = 0;
    while (TUiFsm::IsRunning() && uiTicks < 10) {
        Ticks(TUiFsm::kUiTickTicks);
        ++uiTicks;
    }
    EXPECT_EQ(uiTicks, TUiFsm::kRebootUiTicks);
    EXPECT_FALSE(PegFramework::IsCreated());
    EXPECT_EQ(m_acks.count, 1);
    Publish(REBOOT_SIG, 0);
    Press(TKbPollDriver::KB_MENU);  // after the shutdown: ignored
    Ticks(TUiFsm::kUiTickTicks * 2);
    EXPECT_EQ(m_acks.count, 1);
}

TEST_F(UiObject, RemoteRebootStopsAtOnceAndOnlyOnce) {
    Start();
    Publish(REBOOT_SIG, TUiFsm::kRebootFromUi);
    Ticks(TUiFsm::kUiTickTicks);
    Publish(REBOOT_SIG, 0);
    EXPECT_FALSE(TUiFsm::IsRunning());
    EXPECT_EQ(m_acks.count, 1);
    Ticks(TUiFsm::kUiTickTicks * TUiFsm::kRebootUiTicks);
    EXPECT_EQ(m_acks.count, 1);
}

TEST_F(UiObject, RebootBeforeStartNeedsNoToolkitAndTheToolkitNeverStarts) {
    Publish(REBOOT_SIG, 7);
    EXPECT_EQ(m_acks.count, 1);
    TEvt::PostLIFO(&m_ui, UI_START_SIG);
    Run();
    EXPECT_FALSE(TUiFsm::IsRunning());
    EXPECT_FALSE(PegFramework::IsCreated());
}

TEST_F(UiObject, ToolkitTicksRunOnlyOnTheUiThreadBeforeThePump) {
    Start();
    const size_t before = BeeperLog().size();
    TUiStateMgr::State()->Beep();
    ASSERT_EQ(BeeperLog().size(), before + 1);
    EXPECT_EQ(BeeperLog().back(), "1798106400000 1");  // the board clock's milliseconds
    PegTicks(TBaseWin::kBeepOnTicks);
    EXPECT_EQ(BeeperLog().size(), before + 1);  // counted, not run
    Settle();
    ASSERT_EQ(BeeperLog().size(), before + 2);
    EXPECT_EQ(BeeperLog().back(), "1798106400000 0");
}

TEST_F(UiObject, KeyPressExtendsThePasswordUnlockAndTheLockClosesAfterFiveMinutes) {
    ASSERT_TRUE(genSettingsG.PutUsrPwd(1234));
    Start();
    TUiState::m_isSecurityUnlocked = 1;
    sysTimeG = 5000;
    Press(TKbPollDriver::KB_UP);
    EXPECT_EQ(TUiState::m_securityUnlockTime, 5000u);
    sysTimeG = 5000 + TUiState::kUnlockMs;
    Ticks(TUiFsm::kUiTickTicks);
    EXPECT_TRUE(TUiState::IsSecurityUnlocked());
    sysTimeG = 5000 + TUiState::kUnlockMs + 1;
    Ticks(TUiFsm::kUiTickTicks);
    EXPECT_FALSE(TUiState::IsSecurityUnlocked());
    // While locked a key does not move the time.
    sysTimeG = 900000;
    Press(TKbPollDriver::KB_UP);
    EXPECT_EQ(TUiState::m_securityUnlockTime, 5000u);
}

}  // namespace
