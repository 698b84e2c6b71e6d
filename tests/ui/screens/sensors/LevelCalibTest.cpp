/*
 * Checks the level calibrations of the RT5200 and the RT5300 from the menu row to the value stored
 * in the live program. UlvexCalib feeds distance records through the faked control, one for each
 * reading asked for. BubblerCalib sends forced queries to its own recorder of command codes and
 * sets the outcome and the levels through TBubbler and TBubblerProbe, whose state is shared and is
 * put back after each test. Time passes only as far as a test drives it, by ticks or key scripts,
 * so a query's outcome must be set before the tick that is to judge it.
 */
#include <cmath>
#include <cstring>

#include "TBubbler.h"
#include "TBubblerProbe.h"
#include "TLevelSensorScreens.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TReadingWait.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSensorFsm.h"
#include "TSensorScreenFixture.h"
#include "TUiStateBubblerBasic.h"
#include "TUiStateBubblerCalib.h"
#include "TUiStateMgr.h"
#include "TUiStateUlvexCalib.h"

namespace {

using E = TSensorScreenEntries;

class UlvexCalib : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override {
        TLevelSensorScreens::Install();
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_ULVEX);
    }
    const TPgmSettings& Live() const { return *TPgmFile::GetPgm(); }
    bool Shows(const char* text) const { return Screen().text.find(text) != std::string::npos; }
    // The sensor ends the query under way with this reading.
    void Reading(f32 distance, u8 noEcho = 0, u8 spikes = 0) {
        // Distance is at byte 10, temperature at 6, the no-echo count at 131 and the spike count
        // at 132. The floats are copied in the host's byte order, so the record is right on a
        // little-endian host.
        std::vector<u8> r(134, 0);
        std::memcpy(&r[10], &distance, 4);
        const f32 temperature = 20.0f;
        std::memcpy(&r[6], &temperature, 4);
        r[131] = noEcho;
        r[132] = spikes;
        m_recs.record = r;
        m_ctl.status = 1;
        // Until the readings took it (the next one asked for, or the end).
        for (int guard = 0; m_ctl.status == 1 && dynamic_cast<TReadingWait*>(TUiStateMgr::State()) != nullptr &&
                            guard < 100000;
             ++guard) {
            // The limit of 100000 ticks turns a wait that never ends into a failed expectation
            // instead of a hang.
            Ticks(1);
        }
        Settle();
    }
    // The zero-level calibration from the Calibration menu's row of port 1.
    void StartZeroLevel(const char* readings) {
        // The script sets the number of readings, as "#3" does, and an empty one keeps the number
        // shown. R then asks for the first reading, which a test must answer with Reading.
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_CAL_LEVEL, SENSOR_PORT_1));
        Keys(readings);
        Keys("R");
    }
    static std::pair<f32, f32> Bounds() {
        auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        auto* n = w != nullptr ? dynamic_cast<TNumericSpinner*>(w->Spinner()) : nullptr;
        // The pair -1, -1 means that no numeric editor is open. Its two equal ends differ from the
        // bands expected here, even the negative ones.
        if (n == nullptr) return {-1, -1};
        return {n->FixedPoint()->Minimum(), n->FixedPoint()->Maximum()};
    }
    static std::string Footer(TNumericWin::FooterLineT line) {
        auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        if (w == nullptr) return std::string();
        const std::wstring t = w->FooterText(line);
        // Each wide character is cut to one byte, which keeps digits and plain ASCII text only.
        return std::string(t.begin(), t.end());
    }
};

// Three readings averaged, the level entered: zero-level distance = average
// + level, in the frame the sensor measures in (in-pipe: 5.25 further).
TEST_F(UlvexCalib, ZeroLevelIsTheAverageDistancePlusTheLevel) {
    struct CaseT {
        u8 mounting;
        std::vector<f32> readings;
        const char* count;
        const char* distance;
        f32 stored;
    };
    // First case: (40 + 41 + 42) / 3 = 41, plus the level of 10 gives 51. In-pipe, 40 is shown as
    // 34.75, but the stored value is 40 + 10 = 50, without the offset.
    const CaseT cases[] = {
        {0, {40.0f, 41.0f, 42.0f}, "#3", "41.00", 51.0f},
        {1, {40.0f}, "#1", "34.75", 50.0f},
    };
    for (const CaseT& c : cases) {
        PcWrites([&](TPgmSettings& p) {
            ASSERT_TRUE(p.PutUlvexSensorType(0, c.mounting));
            // An old zero-level distance of 12, different from both results, shows whether the
            // live program changes too early.
            ASSERT_TRUE(p.PutUlvexZeroLvlDts(0, 12.0f));
        });
        StartZeroLevel(c.count);
        // Each reading reports one spike, which must not fail the measurement as a missing echo
        // does.
        for (f32 d : c.readings) Reading(d, 0, 1);
        ASSERT_EQ(Screen().title, "Setup Port 1 (RT5200)") << Screen().text;
        EXPECT_NE(Footer(TNumericWin::FOOTER_0).find(c.distance), std::string::npos) << Footer(TNumericWin::FOOTER_0);
        Keys("#1000 R");
        TScreenView v = Screen();
        EXPECT_TRUE(Shows("Calibration Complete")) << v.text;
        EXPECT_TRUE(Shows("10.00 in")) << v.text;
        EXPECT_TRUE(Shows(c.distance)) << v.text;
        EXPECT_EQ(Live().GetUlvexZeroLvlDts(0), 12.0f);  // the wizard's own copy, stored when it ends
        Keys("R");
        EXPECT_TRUE(Shows("Verify")) << Screen().text;
        Keys("L");
        EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
        EXPECT_EQ(Live().GetUlvexZeroLvlDts(0), c.stored);
    }
}

TEST_F(UlvexCalib, AReadingWithoutEchoOrBeyondTheRangeFailsTheMeasurement) {
    StartZeroLevel("#2");
    Reading(40.0f);
    // One reading without echo is enough to fail the set, although the first was good.
    Reading(41.0f, 3);
    EXPECT_TRUE(Shows("Measurement Failed")) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().title, "Setup Port 1 (RT5200)");  // back to the count, to retry
    Keys("R");
    Reading(160.0f);  // the count kept: two readings; no level band is left
    Reading(160.0f);
    EXPECT_TRUE(Shows("Measurement Failed")) << Screen().text;
}

TEST_F(UlvexCalib, ABusyReadingFailsAfterItsTicks) {
    StartZeroLevel("");
    // Gives -1 when the reading wait is not the current state, so the loop below also ends if the
    // wait closes early.
    auto left = [] {
        auto* w = dynamic_cast<TReadingWait*>(TUiStateMgr::State());
        return w != nullptr ? static_cast<int>(w->Countdown()) : -1;
    };
    EXPECT_GE(left(), TReadingWait::kReadingTicks - 2);
    // No reading is delivered, so the query stays busy; the loop stops one tick short to show that
    // the wait lasts that long.
    for (int guard = 0; left() > 1 && guard < 100000; ++guard) Ticks(1);
    EXPECT_EQ(left(), 1);
    Keys("~");
    EXPECT_TRUE(Shows("Measurement Failed")) << Screen().text;
}

TEST_F(UlvexCalib, CancelledAtEachStepTheLiveProgramStaysByteIdentical) {
    const std::vector<u8> before = LiveImage();
    // In turn: Back at the count; Back twice from the level editor; M from the editor; and Back to
    // the count to start a new set of two, whose first reading fails below.
    const char* exits[] = {"L", "L L", "M", "L #2 R"};
    for (u32 i = 0; i < 4; ++i) {
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_CAL_LEVEL, SENSOR_PORT_1));
        if (i > 0) {
            Keys("R");
            Reading(40.0f);
        }
        Keys(exits[i]);
        if (i == 3) Reading(40.0f, 1);  // failed: Back leads to the count
        Keys("M");
        EXPECT_EQ(LiveImage(), before) << i;
        // The record is gone once the screens are left, so no cancelled calibration can be taken
        // up by the next one.
        EXPECT_EQ(TUiStateUlvexCalib::Record(), nullptr) << i;
    }
}

// The level adjust works on the basic settings' copy: its mounting and
// zero-level distance, and only that copy's zero-level distance changes.
TEST_F(UlvexCalib, LevelAdjustBandStaysAboveAZeroLevelOfZeroOnTheBasicCopy) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUlvexZeroLvlDts(0, 10.0f)); });
    Open(E::Open(SENSOR_ULVEX, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R D R");  // in-pipe, not stored yet
    Keys("Dx3 R R");
    ASSERT_EQ(Screen().title, "Calibrate Level") << Screen().text;
    Reading(46.25f);  // shown 41.00; the level now 10 - 46.25
    // The level is 10 - 46.25 = -36.25 and the upper end lies 24 above it. The lower end stops at
    // -46.25, where raw distance plus level makes a zero-level distance of exactly 0.
    EXPECT_EQ(Bounds(), std::make_pair(-46.25f, -12.25f));  // not below a zero-level distance of 0
    EXPECT_NE(Footer(TNumericWin::FOOTER_1).find("41.00"), std::string::npos) << Footer(TNumericWin::FOOTER_1);
    Keys("R");
    EXPECT_EQ(Screen().title, "Basic Settings") << Screen().text;
    // The adjust has returned to the basic settings, but the mounting chosen there is still only
    // in the copy; the L below stores both.
    EXPECT_EQ(Live().GetUlvexSensorType(0), 0);
    Keys("L");
    EXPECT_FLOAT_EQ(Live().GetUlvexZeroLvlDts(0), 10.0f);  // 41.00 + 5.25 - 36.25
    EXPECT_EQ(Live().GetUlvexSensorType(0), 1);
    EXPECT_EQ(Live().GetUlvexLvlAdjust(0), 0.0f);
}

// ---- RT5300 calibration ----

constexpr int kCalibrateFirstRead = 48;  // the count at the 72nd tick

// The RT5300 fixture. Its queries are judged by the status and completion set in TBubbler, not by
// a delivered record, so a test steers them with Status and TBubblerProbe.
class BubblerCalib : public TSensorScreenFixture {
protected:
    void ArrangeSensors() override {
        // Forced queries go to m_codes instead of the fixture's own control, so the tests can
        // check which commands were sent and in what order.
        sensorFsmG.SetForcedQueries(&m_codes);
        TLevelSensorScreens::Install();
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_BUBBLER);
        TSensor::SetSensorDriver(SENSOR_PORT_1, &bubblerG, TBubbler::kDeviceId);
        TBubblerProbe::Levels(20.0f, 0.0f);
        Status(2, 1);
    }
    void TearDown() override {
        // The driver entry and the levels outlast the fixture object, so they are cleared before
        // the base class tears down.
        TSensor::SetSensorDriver(SENSOR_PORT_1, nullptr, 0);
        TBubblerProbe::Levels(0.0f, 0.0f);
        TSensorScreenFixture::TearDown();
    }
    // The bubbler's outcome: status and whether its query still runs (2).
    static void Status(u32 status, u8 complete) {
        // As the tests use it, status 1 is a good end, 0 a failed one and 2 no result yet. A
        // complete of 1 means that the query has ended.
        TBubbler::SetForceQueryStatus(status);
        TBubbler::SetForceQueryComplete(complete);
    }
    const TPgmSettings& Live() const { return *TPgmFile::GetPgm(); }
    bool Shows(const char* text) const { return Screen().text.find(text) != std::string::npos; }
    // The uncalibrated level read, up to the warning (or what follows).
    void Read(f32 uncalibrated) {
        TBubblerProbe::Measured(uncalibrated);
        Open(E::Open(SENSOR_BUBBLER, E::ENTRY_CAL_LEVEL, SENSOR_PORT_1));
        Keys("R");
        Status(1, 1);
        Keys("~");
        // WaitLeft is negative once no wait is shown, which ends the loop; the tick limit keeps a
        // stuck wait from hanging the test.
        for (int guard = 0; WaitLeft() >= 0 && guard < 100000; ++guard) Ticks(1);
        Settle();
    }
    static std::pair<f32, f32> Bounds() {
        auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        auto* n = w != nullptr ? dynamic_cast<TNumericSpinner*>(w->Spinner()) : nullptr;
        if (n == nullptr) return {-1, -1};
        return {n->FixedPoint()->Minimum(), n->FixedPoint()->Maximum()};
    }
    void CalibrateUntil(int n) {
        // The count runs down, so successive calls need falling values; with the count already at
        // n or below, no tick passes.
        for (int guard = 0; TUiStateBubblerCalib::CalibrateTimeLeft() > n && guard < 100000; ++guard) Ticks(1);
        Settle();
    }
    struct TCodes : TFakeSensorControl {
        u8 StartForced(SensorPortT port, MeasureTypeT type, bool held) override {
            // The command is not among the arguments, so it is read from TBubbler at the moment of
            // the start, before a later command can replace it.
            codes.push_back(TBubbler::GetBubblerDataCmd());
            return TFakeSensorControl::StartForced(port, type, held);
        }
        std::vector<u8> codes;
    } m_codes;
};

// The band is 0.7 to 1.77 times the level read, clipped to what the
// program takes; no band, no number or too little water: no calibration.
TEST_F(BubblerCalib, TheBandFollowsTheUncalibratedLevel) {
    struct CaseT {
        f32 uncalibrated;
        std::pair<f32, f32> band;  // {-1, -1}: no editor
        const char* shown;
    };
    // 6.01 gives 6.01 x 0.7 = 4.207 and 6.01 x 1.77 = 10.6377, while exactly 6 is still too little
    // water. At 1200 the upper end of 2124 is clipped to 1769.98. At 3000 even the lower end,
    // 2100, is above that limit, so no band is left.
    const CaseT cases[] = {
        {6.0f, {-1, -1}, "Minimum Submersion"},
        {6.01f, {4.207f, 10.6377f}, "Warning"},
        {20.0f, {14.0f, 35.4f}, "Warning"},
        {1200.0f, {840.0f, 1769.98f}, "Warning"},
        {3000.0f, {-1, -1}, "Level Read Failed"},
        {NAN, {-1, -1}, "Level Read Failed"},
    };
    for (const CaseT& c : cases) {
        Read(c.uncalibrated);
        EXPECT_TRUE(Shows(c.shown)) << c.uncalibrated << Screen().text;
        if (c.band.first >= 0) {
            ASSERT_NE(TUiStateBubblerCalib::Record(), nullptr);
            // The record holds the band unrounded, hence the tighter tolerance than for the
            // editor.
            EXPECT_NEAR(TUiStateBubblerCalib::Record()->minimum, c.band.first, 1e-4f) << c.uncalibrated;
            EXPECT_NEAR(TUiStateBubblerCalib::Record()->maximum, c.band.second, 1e-4f) << c.uncalibrated;
            Keys("R");
            const auto b = Bounds();  // the editor's, to its two places
            EXPECT_NEAR(b.first, c.band.first, 0.01f) << c.uncalibrated;
            EXPECT_NEAR(b.second, c.band.second, 0.01f) << c.uncalibrated;
        }
        Keys("M");
        EXPECT_EQ(TUiStateBubblerCalib::Record(), nullptr);
    }
}

TEST_F(BubblerCalib, ALevelReadThatNeverEndsFailsAfterItsTicks) {
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_CAL_LEVEL, SENSOR_PORT_1));
    Keys("R");
    Status(1, 2);  // done, but the query still runs: not judged
    EXPECT_GE(WaitLeft(), TUiStateBubblerCalib::kReadTicks - 2);
    // Stops at the last tick with the wait still up, so a status of 1 alone has not ended it.
    for (int guard = 0; WaitLeft() > 1 && guard < 100000; ++guard) Ticks(1);
    Keys("~");
    EXPECT_TRUE(Shows("Level Read Failed")) << Screen().text;
}

// Stored first (level adjust 0, the calibration), then the command; its
// own status decides when the level is read back (not before tick 72),
// the read-level query's from tick 79 on; nothing good by tick 120 fails.
TEST_F(BubblerCalib, TheCalibrationIsJudgedByItsCommandThenByTheLevelRead) {
    struct CaseT {
        u32 commandStatus;
        u32 readStatus;
        const char* shown;
    };
    const CaseT cases[] = {
        {1, 1, "Calibration Complete"},
        {0, 1, "Calibration Failed"},
        {1, 2, "Calibration Failed"},
    };
    for (const CaseT& c : cases) {
        // A level adjust of 3 beforehand makes the reset to 0 visible, in each case anew.
        PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutBubblerLevelAdjust(0, 3.0f)); });
        Read(20.0f);
        // Reading the level has already sent commands; only those of the calibration are to be
        // compared.
        m_codes.codes.clear();
        // R accepts the warning, the digits enter 21.00, inside the band of 14.0 to 35.4 for a
        // level of 20, and R starts the calibration.
        Keys("R #2100 R");
        EXPECT_EQ(Live().GetBubblerUserCalibrate(0), 21.0f);
        EXPECT_EQ(Live().GetBubblerLevelAdjust(0), 0.0f);
        Status(c.commandStatus, 1);
        // The count starts at 120, so 49 is tick 71, one before the command is judged. Only the
        // calibrate command may have gone out by then.
        CalibrateUntil(kCalibrateFirstRead + 1);
        EXPECT_EQ(m_codes.codes, std::vector<u8>{TBubbler::CMD_USER_CALIBRATE});
        // At tick 72 a failed command ends the calibration at once; a good one leads to the query
        // that reads the level back.
        CalibrateUntil(kCalibrateFirstRead);
        if (c.commandStatus != 1) {
            EXPECT_TRUE(Shows(c.shown)) << Screen().text;
            Keys("M");
            continue;
        }
        EXPECT_EQ(m_codes.codes, (std::vector<u8>{TBubbler::CMD_USER_CALIBRATE, TBubbler::CMD_LEVEL_REGISTERS}));
        Status(c.readStatus, 1);
        // 42 is tick 78: the read-back must not be judged yet, whatever its status.
        CalibrateUntil(42);
        EXPECT_FALSE(Shows("Calibration Complete") || Shows("Calibration Failed")) << Screen().text;
        if (c.readStatus == 1) {
            // The new levels, with 21.0 as entered, must be in place before tick 79, the first at
            // which the read-back counts.
            TBubblerProbe::Levels(20.5f, 21.0f);
            CalibrateUntil(41);
        } else {
            CalibrateUntil(1);
            // Far more ticks than the one left, so the wait has surely run out when the screen is
            // checked.
            Ticks(2000);
            Settle();
        }
        EXPECT_TRUE(Shows(c.shown)) << Screen().text;
        Keys("R L");
        EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
    }
}

TEST_F(BubblerCalib, AResetStoresZerosEvenWhenItsCommandFails) {
    // Values other than zero are stored first, so the zeros below can only come from the reset.
    PcWrites([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutBubblerUserCalibrate(0, 21.0f));
        ASSERT_TRUE(p.PutBubblerLevelAdjust(0, 3.0f));
    });
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_CAL_LEVEL, SENSOR_PORT_1));
    Keys("D R R");
    EXPECT_EQ(m_codes.codes, std::vector<u8>{TBubbler::CMD_RESET_CALIBRATION});
    // Checked before the command has an outcome: the zeros are stored when the reset starts and do
    // not depend on the sensor's answer.
    EXPECT_EQ(Live().GetBubblerUserCalibrate(0), 0.0f);
    EXPECT_EQ(Live().GetBubblerLevelAdjust(0), 0.0f);
    // Only now does the command fail, which must lead to the failure screen, with Back returning
    // to the calibration menu.
    Status(0, 1);
    Keys("~");
    for (int guard = 0; WaitLeft() >= 0 && guard < 100000; ++guard) Ticks(1);
    Settle();
    EXPECT_TRUE(Shows("Reset Failed")) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().title, "Calibration");
}

}  // namespace
