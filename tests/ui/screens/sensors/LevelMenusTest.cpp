/*
 * Plays key scripts into the RT5200 and RT5300 settings menus and checks the screen, the stored
 * program and the commands sent to the sensor. A case usually seeds the program with PcWrites,
 * opens a menu, sends keys, then compares Screen() with Live(). RT5200 edits gather in the menu's
 * own copy and reach the live program when the menu closes, while RT5300 edits are stored as they
 * are confirmed and followed by a query. No real bubbler answers: the tests play its part through
 * the shared force-query status, where 2 is still open, 1 is success and 0 is failure. That
 * status, the sensor types and the drivers are global, so cases set them again as they need them.
 */
#include "TBubbler.h"
#include "TGenSettings.h"
#include "TLevelSensorScreens.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSensorFsm.h"
#include "TSensorScreenFixture.h"
#include "TUiStateBubblerBasic.h"
#include "TUiStateMgr.h"
#include "TUiStateUlvexApp.h"

namespace {

using E = TSensorScreenEntries;

// The sensor object, also noting the RT5300 command each query carries.
class TCodeControl : public TFakeSensorControl {
public:
    // Notes the command before the base class decides whether to take the query, so refused
    // attempts are counted too. The code is read from TBubbler at the moment of the call, which is
    // why it has to be captured here and not afterwards.
    u8 StartForced(SensorPortT port, MeasureTypeT type, bool held) override {
        codes.push_back(TBubbler::GetBubblerDataCmd());
        return TFakeSensorControl::StartForced(port, type, held);
    }
    // Grows for the whole test; a loop that compares exact contents has to clear it for each case.
    std::vector<u8> codes;
};

class LevelMenus : public TSensorScreenFixture {
protected:
    // Leaves the force-query status at 2, so a wait begun by a test stays open until the test
    // supplies an outcome or the count runs out.
    void ArrangeSensors() override {
        sensorFsmG.SetForcedQueries(&m_codes);
        TLevelSensorScreens::Install();
        TBubbler::SetForceQueryStatus(2);
    }
    // Detaches the drivers of all four ports before the base teardown, since Bubbler() hangs a
    // global driver on a global table that would outlast the test.
    void TearDown() override {
        for (u32 p = 0; p < 4; ++p) TSensor::SetSensorDriver(static_cast<SensorPortT>(p), nullptr, 0);
        TSensorScreenFixture::TearDown();
    }
    // Sets both the type and the driver: a port without a driver still opens the RT5300 menu, but
    // its commands fail at once.
    void Bubbler(SensorPortT port) {
        TSensor::SetSensorType(port, SENSOR_BUBBLER);
        TSensor::SetSensorDriver(port, &bubblerG, TBubbler::kDeviceId);
    }
    // Fetches the program at each call, so an expectation placed after a key sees what that key
    // stored.
    const TPgmSettings& Live() const { return *TPgmFile::GetPgm(); }
    // UI ticks until the wait's count is n (ticks are not aligned with the
    // script's half seconds).
    template <class F>
    void TickUntil(F left, int n) {
        // One tick per pass, so it stops at the first count that is n or less. The guard ends a
        // wait that never moves, and the expectation that follows then fails instead of the test
        // hanging.
        for (int guard = 0; left() > n && guard < 100000; ++guard) Ticks(1);
    }
    // A finished wait reads below zero, so WaitUntil(-1) runs until the wait is over, while
    // WaitUntil(1) stops with it still open.
    void WaitUntil(int n) {
        TickUntil([] { return WaitLeft(); }, n);
    }
    // Level adjust keeps its own static count in TUiStateBubblerBasic, apart from the one
    // WaitLeft() reads.
    void AdjustUntil(int n) {
        TickUntil([] { return static_cast<int>(TUiStateBubblerBasic::LevelAdjTimeLeft()); }, n);
    }
    // The bounds of the open number editor.
    static std::pair<f32, f32> Bounds() {
        // If the open window is no number editor the result is {-1, -1}. No expected band has
        // negative bounds, so a wrong screen shows up as a mismatch and not as a null access.
        auto* w = dynamic_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        if (w == nullptr || w->Spinner() == nullptr) return {-1, -1};
        auto* n = dynamic_cast<TNumericSpinner*>(w->Spinner());
        if (n == nullptr) return {-1, -1};
        const TFixedPointEdit* e = n->FixedPoint();
        return {e->Minimum(), e->Maximum()};
    }
    // A case-sensitive search of the whole screen text: "Fail" finds "Offset Setting Failed" but
    // not "Setting failed".
    bool Shows(const char* text) const { return Screen().text.find(text) != std::string::npos; }

    TCodeControl m_codes;
};

// ---- RT5200 application settings ----

TEST_F(LevelMenus, RejectCountsAreWrittenOnBackOnlyWhenTheFilterExceedsTheirSum) {
    struct CaseT {
        u8 size, up, low;
        const char* keys;
        u8 storedUp, storedLow;
        bool notice;
    };
    // One D reaches the high count, two the low one. In the first case 12 and 3 fit a size of 16,
    // but writing 12 while the low count is still 4 gives 16, which is not below the size; storing
    // 3 first gives 7, then 15. In the second, 4 + 4 equals the size 8, so the notice appears.
    const CaseT cases[] = {
        {16, 4, 4, "D R #12 R D R #03 R", 12, 3, false},  // the decreasing count first
        {8, 4, 4, "", 4, 4, true},
        {16, 4, 4, "D R #02 R", 4, 4, false},  // high below low: dropped
        {16, 4, 4, "D D R #05 R", 4, 4, false},  // low above high: dropped
        {16, 4, 4, "R #07 R", 0, 0, false},  // a size not above the counts zeroes them
    };
    for (const CaseT& c : cases) {
        PcWrites([&](TPgmSettings& p) {
            // Puts the bytes straight into the image, past the putters, because a case may start
            // from counts that the size does not allow, such as 4 and 4 under 8.
            p.PgmPtr()[FieldOffset(TPgmSettings::FLD_UlInRejSize, 0)] = c.size;
            p.PgmPtr()[FieldOffset(TPgmSettings::FLD_UlInRejUp, 0)] = c.up;
            p.PgmPtr()[FieldOffset(TPgmSettings::FLD_UlInRejLow, 0)] = c.low;
        });
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_APPLICATION, SENSOR_PORT_1));
        Keys(c.keys);
        Keys("L");
        EXPECT_EQ(Shows("Filter size should be greater"), c.notice) << c.keys << Screen().text;
        // The notice keeps the menu open: R returns to it and M then leaves. The stored counts are
        // not compared on this path.
        if (c.notice) {
            Keys("R");
            EXPECT_EQ(Screen().title, "Application Settings");
            Keys("M");
            continue;
        }
        // The counts are written as the menu closes, so first make sure it did.
        EXPECT_NE(Screen().title, "Application Settings") << c.keys;
        EXPECT_EQ(Live().GetUlvexInRejFilterUp(0), c.storedUp) << c.keys;
        EXPECT_EQ(Live().GetUlvexInRejFilterLow(0), c.storedLow) << c.keys;
    }
}

// A pair a PC wrote that no order of writes can store: "Setting failed",
// and the menu's copy keeps what it had.
TEST_F(LevelMenus, ARejectPairThePuttersRefuseGivesSettingFailed) {
    PcWrites([](TPgmSettings& p) {
        p.PgmPtr()[FieldOffset(TPgmSettings::FLD_UlInRejSize, 0)] = 20;
        p.PgmPtr()[FieldOffset(TPgmSettings::FLD_UlInRejUp, 0)] = 30;
        p.PgmPtr()[FieldOffset(TPgmSettings::FLD_UlInRejLow, 0)] = 30;
    });
    Open(E::Open(SENSOR_ULVEX, E::ENTRY_APPLICATION, SENSOR_PORT_1));
    // Asks for low 0 and high 10, which together fit the size of 20. Each write is checked against
    // the other count still stored, though: low 0 beside high 30 makes 30, and high 10 beside low
    // 30 makes 40, so neither can go first.
    Keys("D D R #00 R U R #10 R L");
    EXPECT_TRUE(Shows("Setting failed")) << Screen().text;
    Keys("R");
    EXPECT_EQ(Screen().title, "Application Settings");
    // The menu is open again after the notice, so its copy must exist; the check stops the test
    // before the pointer is used.
    ASSERT_NE(TUiStateUlvexApp::MyPgm(), nullptr);
    EXPECT_EQ(TUiStateUlvexApp::MyPgm()->GetUlvexInRejFilterUp(0), 30);
    EXPECT_EQ(TUiStateUlvexApp::MyPgm()->GetUlvexInRejFilterLow(0), 30);
}

// The median filter is a text spinner over "None", 3 .. 11 opening at the
// stored size ("None" for a size off the list); OK stores the size shown
// when the menu closes, Cancel nothing.
TEST_F(LevelMenus, TheMedianFilterSpinsFromTheStoredSize) {
    struct CaseT {
        u8 stored;
        const char* start;
        const char* keys;
        const char* shown;
        u8 kept;
    };
    // Each key moves one entry along the list. The stored 4 is not on it, so the spinner opens at
    // "None" and two steps up pass 3 and reach 5. The last case moves from 5 to 7 and cancels, so
    // 5 stays.
    const CaseT cases[] = {
        {0, "[None]", "U R", "3", 3},   {7, "[7]", "U R", "9", 9},        {11, "[11]", "D R", "9", 9},
        {3, "[3]", "D R", "None", 0},   {4, "[None]", "U U R", "5", 5},  {5, "[5]", "U L", "5", 5},
    };
    for (const CaseT& c : cases) {
        PcWrites([&](TPgmSettings& p) { p.PgmPtr()[FieldOffset(TPgmSettings::FLD_UlMedianFilter, 0)] = c.stored; });
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_APPLICATION, SENSOR_PORT_1));
        Keys("Dx4 R");
        TScreenView v = Screen();
        EXPECT_EQ(v.title, "Median Filter") << v.text;
        ASSERT_EQ(v.spin, std::vector<std::string>{c.start}) << int(c.stored) << v.text;
        EXPECT_TRUE(Shows("Enter Median Filter value")) << v.text;
        EXPECT_EQ(v.left, "Cancel");
        EXPECT_EQ(v.right, "OK");
        Keys(c.keys);
        v = Screen();
        EXPECT_EQ(v.title, "Application Settings") << c.keys << v.text;
        // The row already shows the new size from the menu's copy; the live byte is compared only
        // after L has closed the menu.
        EXPECT_EQ(v.Row(294)->Text(1), c.shown) << int(c.stored) << c.keys;
        Keys("L");
        EXPECT_EQ(Live().PgmPtr()[FieldOffset(TPgmSettings::FLD_UlMedianFilter, 0)], c.kept) << int(c.stored);
    }
    // Confirmed after the lock closed: nothing reaches the copy.
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUlvexMedianFilterSz(0, 0)); });
    Open(E::Open(SENSOR_ULVEX, E::ENTRY_APPLICATION, SENSOR_PORT_1));
    Keys("Dx4 R U");
    // The password is set and the unlock flag cleared only once the spinner is open and moved from
    // "None" to 3. So the confirming key alone meets the lock, and the copy must still hold 0.
    ASSERT_TRUE(genSettingsG.PutUsrPwd(1234));
    TUiState::m_isSecurityUnlocked = 0;
    Keys("R");
    ASSERT_NE(TUiStateUlvexApp::MyPgm(), nullptr);
    EXPECT_EQ(TUiStateUlvexApp::MyPgm()->GetUlvexMedianFilterSz(0), 0);
    (void)genSettingsG.PutUsrPwd(0);
}

// ---- RT5200 advanced settings ----

TEST_F(LevelMenus, TheRangeDistancesBoundEachOtherInTheShownFrame) {
    struct CaseT {
        u8 mounting;
        const char* minShown;
        std::pair<f32, f32> minBand, maxBand;
        const char* lowest;
    };
    // The two distances stay at least 5.25 apart. With a minimum of 20 the maximum starts at
    // 25.25, and with the maximum at 156 the minimum ends at 150.75. In-pipe mounting takes 5.25
    // off what is shown, so 20.00 reads 14.75 and the lowest minimum reads 0.
    const CaseT cases[] = {
        {0, "20.00 in", {5.25f, 150.75f}, {25.25f, 156.0f}, "#00525"},
        {1, "14.75 in", {0.0f, 145.5f}, {20.0f, 150.75f}, "#00000"},  // in-pipe: 5.25 lower
    };
    for (const CaseT& c : cases) {
        PcWrites([&](TPgmSettings& p) {
            ASSERT_TRUE(p.PutUlvexSensorType(0, c.mounting));
            ASSERT_TRUE(p.PutUlvexMinDistance(0, 20.0f));
        });
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_ADVANCED, SENSOR_PORT_1));
        TScreenView v = Screen();
        EXPECT_EQ(v.Row(173)->Text(1), c.minShown) << v.text;
        Keys("D R");
        // Looks at the limits of the minimum's editor, then cancels and moves down for those of
        // the maximum. Nothing is typed yet, so both bands follow from the seeded values.
        EXPECT_EQ(Bounds(), c.minBand);
        Keys("L D R");
        EXPECT_EQ(Bounds(), c.maxBand);
        Keys("L U R");
        Keys(c.lowest);
        Keys("R L");
        EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
        // Typing 5.25 in one frame and 0 in the other must store the same distance, because the
        // program keeps it without the in-pipe shift.
        EXPECT_EQ(Live().GetUlvexMinDistance(0), 5.25f);
    }
}

// The profile byte 9 is written raw, and the menu row and the radio list have to agree on it: the
// row reads "Free Air Low" and the first entry of the list is the checked one.
TEST_F(LevelMenus, ProfileAndRateRows) {
    PcWrites([](TPgmSettings& p) {
        p.PgmPtr()[FieldOffset(TPgmSettings::FLD_UlGainProfile, 0)] = 9;
        ASSERT_TRUE(p.PutUlvexSampleRate(0, 4));
    });
    Open(E::Open(SENSOR_ULVEX, E::ENTRY_ADVANCED, SENSOR_PORT_1));
    TScreenView v = Screen();
    EXPECT_EQ(v.Row(383)->Text(1), "Free Air Low") << v.text;
    EXPECT_EQ(v.Row(382)->Text(1), "4 per sec");
    Keys("Dx3 R");
    v = Screen();
    EXPECT_TRUE(v.rows.at(0).checked) << v.text;
}

// A minimum a PC wrote at the top of the range leaves the maximum no room:
// the putter refuses, "Setting failed", and nothing changes.
TEST_F(LevelMenus, ARangePairThePutterRefusesGivesSettingFailed) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUlvexMinDistance(0, 156.0f)); });
    // Taken before the menu opens, to prove at the end that the refused write left the maximum as
    // it was.
    const f32 max = Live().GetUlvexMaxDistance(0);
    Open(E::Open(SENSOR_ULVEX, E::ENTRY_ADVANCED, SENSOR_PORT_1));
    // Opens the maximum's editor and confirms it without typing, so the value offered is what gets
    // refused: 5.25 above a minimum of 156 would be 161.25, over the top of the range.
    Keys("D D R R");
    EXPECT_TRUE(Shows("Setting failed")) << Screen().text;
    Keys("R L");
    EXPECT_EQ(Live().GetUlvexMaxDistance(0), max);
}

// ---- RT5200 basic settings ----

TEST_F(LevelMenus, AdjustLevelOpensOnlyWithAnRt5200AndItsCompanionSettled) {
    struct CaseT {
        SensorPortT port;
        SensorTypeT types[4];
        bool enabled;
    };
    // The port itself must hold an RT5200, and ports 2, 3 and 4 also depend on ports 3, 4 and 1 in
    // that order, which must not be identifying. Port 1 depends on no other: its first case is
    // enabled with all the rest identifying. The fourth case is enabled because port 3 is settled,
    // although ports 1 and 4 are not.
    const CaseT cases[] = {
        {SENSOR_PORT_1, {SENSOR_ULVEX, SENSOR_IDENTIFYING, SENSOR_IDENTIFYING, SENSOR_IDENTIFYING}, true},
        {SENSOR_PORT_1, {SENSOR_NOT_DETECTED, SENSOR_ULVEX, SENSOR_ULVEX, SENSOR_ULVEX}, false},
        {SENSOR_PORT_2, {SENSOR_ULVEX, SENSOR_ULVEX, SENSOR_IDENTIFYING, SENSOR_ULVEX}, false},
        {SENSOR_PORT_2, {SENSOR_IDENTIFYING, SENSOR_ULVEX, SENSOR_ULVEX, SENSOR_IDENTIFYING}, true},
        {SENSOR_PORT_4, {SENSOR_IDENTIFYING, SENSOR_ULVEX, SENSOR_ULVEX, SENSOR_ULVEX}, false},
        {SENSOR_PORT_3, {SENSOR_ULVEX, SENSOR_ULVEX, SENSOR_ULVEX, SENSOR_IDENTIFYING}, false},
    };
    for (const CaseT& c : cases) {
        // All four types are set for each case, since the answer for one port can hang on another.
        for (u32 p = 0; p < 4; ++p) TSensor::SetSensorType(static_cast<SensorPortT>(p), c.types[p]);
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_BASIC, c.port));
        Keys("~");
        TScreenView v = Screen();
        ASSERT_NE(v.Row(436), nullptr) << v.text;
        EXPECT_EQ(v.Row(436)->enabled, c.enabled) << c.port << v.text;
        Keys("M");
    }
}

// The script picks the second sensor type, then enters digits with two implied decimals: 1200 is
// 12.00 of sediment and 0250 a level adjust of 2.50.
TEST_F(LevelMenus, BasicEditsReachTheProgramWhenTheMenuCloses) {
    Open(E::Open(SENSOR_ULVEX, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R D R D R #1200 R D R > #0250 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Row(79)->Text(1), "In-Pipe") << v.text;
    // The row above already reads "In-Pipe" while the live type is still 0: the edit sits in the
    // menu's copy until L closes the menu.
    EXPECT_EQ(Live().GetUlvexSensorType(0), 0);
    Keys("L");
    EXPECT_EQ(Live().GetUlvexSensorType(0), 1);
    EXPECT_EQ(Live().GetUlvexSediment(0), 12.0f);
    EXPECT_EQ(Live().GetUlvexLvlAdjust(0), 2.5f);
}

// Each radio list names its own prompts.
TEST_F(LevelMenus, EachRadioListShowsItsPrompts) {
    struct CaseT {
        SensorTypeT type;
        E::EntryT entry;
        const char* keys;
        const char* title;
        const char* prompts;
    };
    const CaseT cases[] = {
        {SENSOR_ULVEX, E::ENTRY_BASIC, "R", "Sensor Type", "Cancel/Select"},
        {SENSOR_ULVEX, E::ENTRY_ADVANCED, "Dx3 R", "Profile", "Cancel/Select"},
        {SENSOR_BUBBLER, E::ENTRY_BASIC, "D R", "Auto Purge", "Cancel/OK"},
    };
    for (const CaseT& c : cases) {
        Open(E::Open(c.type, c.entry, SENSOR_PORT_1));
        Keys(c.keys);
        const TScreenView v = Screen();
        ASSERT_EQ(v.title, c.title) << c.keys << "\n" << v.text;
        EXPECT_EQ(v.left + "/" + v.right, c.prompts) << c.title;
        Keys("M");
    }
}

// ---- RT5300 basic settings ----

TEST_F(LevelMenus, BubbleRateIsStoredAtOnceAndSentWithItsCode) {
    Bubbler(SENSOR_PORT_1);
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R #2 R");
    // The rate is in the program as soon as it is confirmed, with the query still open.
    EXPECT_EQ(Live().GetBubbleRate(0), 2);
    ASSERT_EQ(m_codes.codes, std::vector<u8>{TBubbler::CMD_BUBBLE_RATE});
    Keys("~3");
    // With the status at 2 the wait goes on; only the 1 set next lets the following step report
    // success.
    EXPECT_GT(WaitLeft(), 0);
    TBubbler::SetForceQueryStatus(1);
    Keys("~");
    EXPECT_TRUE(Shows("Setting Success")) << Screen().text;
    Keys("R");
    EXPECT_EQ(Screen().title, "Basic Settings");
}

// The rate and interval editors confirm with "Select", the level-adjust
// and sensor-offset editors lead on with "Next", the warnings with "OK".
TEST_F(LevelMenus, EachBubblerPageNamesItsPrompts) {
    struct CaseT {
        const char* keys;
        bool erased;  // the bubbler erased its level adjust first
        const char* title;
        const char* left;
        const char* right;
        const char* unit = nullptr;  // the editor's unit text
    };
    const CaseT cases[] = {
        {"R", false, "Bubble Rate", "Cancel", "Select"},    {"D R U R", false, "Auto Purge", "Cancel", "Select", "\"min\""},
        {"Dx2 R", false, "Sediment", "Cancel", "OK"},        {"Dx3 R", false, "Level Adjust", "Cancel", "OK"},
        {"Dx3 R R", false, "Level Adjust", "Cancel", "Next"}, {"Dx4 R", false, "Sensor Offset", "Cancel", "OK"},
        {"Dx4 R R", true, "Sensor Offset", "Cancel", "Next"},
    };
    Bubbler(SENSOR_PORT_1);
    // The list opens on its checked row. Starting from "Disable", the script's U reaches the other
    // choice, and confirming that leads to the interval editor, still titled "Auto Purge".
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutBubblerAutoPurgeEnable(0, 0)); });  // "Disable" checked
    for (const CaseT& c : cases) {
        Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
        Keys(c.keys);
        // The second R of this script starts the erase of the level adjust, and the offset editor
        // appears only after that query succeeds and its wait is over.
        if (c.erased) {
            TBubbler::SetForceQueryStatus(1);
            Keys("~");
            WaitUntil(-1);
        }
        TScreenView v = Screen();
        EXPECT_EQ(v.title, c.title) << c.keys << v.text;
        EXPECT_EQ(v.left, c.left) << c.keys << v.text;
        EXPECT_EQ(v.right, c.right) << c.keys;
        if (c.unit != nullptr) {
            EXPECT_NE(v.text.find(c.unit), std::string::npos) << c.keys << v.text;
        }
        Keys("M");
    }
}

// Each wait ends in its failure screen after its count of ticks, and a
// refused query or a missing sensor at the first one.
TEST_F(LevelMenus, EachBubblerWaitFailsAfterItsTicks) {
    struct CaseT {
        const char* keys;
        unsigned ticks;
        const char* failure;
    };
    const CaseT cases[] = {
        {"R #2 R", TUiStateBubblerBasic::kRateTicks, "Setting failed"},
        {"D R D R", TUiStateBubblerBasic::kPurgeTicks, "Purge Disable"},
        {"D R U R #10 R", TUiStateBubblerBasic::kPurgeTicks, "Interval Setting"},
        {"Dx4 R R", TUiStateBubblerBasic::kEraseTicks, "Offset Setting Failed"},
    };
    Bubbler(SENSOR_PORT_1);
    for (const CaseT& c : cases) {
        Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
        // Keeps the query open, so that nothing but the count can end the wait.
        TBubbler::SetForceQueryStatus(2);
        Keys(c.keys);
        // Up to two ticks may already have passed while the keys were played.
        EXPECT_GE(WaitLeft(), static_cast<int>(c.ticks) - 2) << c.keys << Screen().text;
        WaitUntil(1);
        // The wait must still be open with one tick left, which shows that the failure comes from
        // the end of the count and not earlier.
        EXPECT_EQ(WaitLeft(), 1) << c.keys;
        Keys("~");
        EXPECT_TRUE(Shows(c.failure)) << c.keys << Screen().text;
        Keys("M");
    }
    // Now the sensor object refuses the query, and later the port has no driver. Both must fail
    // within one step of the script instead of after the full count.
    m_codes.accept = false;
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R #2 R ~");
    EXPECT_TRUE(Shows("Setting failed")) << Screen().text;
    Keys("M");
    m_codes.accept = true;
    TSensor::SetSensorDriver(SENSOR_PORT_1, nullptr, 0);
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R #3 R ~");
    EXPECT_TRUE(Shows("Setting failed")) << Screen().text;
    EXPECT_EQ(Live().GetBubbleRate(0), 3);  // kept though the command failed
}

// Leaves a wait part way with M and starts a new one, for both counters. A count carried over from
// the abandoned wait would make the second one time out early.
TEST_F(LevelMenus, AWaitLeftByMenuCountsInFullNextTime) {
    Bubbler(SENSOR_PORT_1);
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R #2 R ~10 M");
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("R #3 R");
    EXPECT_GE(WaitLeft(), TUiStateBubblerBasic::kRateTicks - 1);  // the key's own tick at most
    Keys("M");
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("Dx3 R R #0500 R ~10 M");
    // The level-adjust count is static and can still be read after the menu has gone. At least
    // nine ticks must be used up here, or the full count checked below would prove nothing.
    EXPECT_LT(TUiStateBubblerBasic::LevelAdjTimeLeft(), TUiStateBubblerBasic::kLevelAdjTicks - 8);
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("Dx3 R R #0500 R");
    EXPECT_GE(TUiStateBubblerBasic::LevelAdjTimeLeft(), TUiStateBubblerBasic::kLevelAdjTicks - 1);
}

// Level adjust: whatever the command's own status, the level is read at
// tick 20 and only that query's status decides, from tick 31 on; a read
// never answered fails at the end of the wait.
TEST_F(LevelMenus, LevelAdjustIsJudgedByTheReadLevelOnly) {
    struct CaseT {
        u32 commandStatus;  // the level-adjust command's outcome at tick 20
        int readStatus;     // the read-level query's outcome; -1 none
        bool complete;
    };
    // The count runs down from 80, so 60 left is tick 20, where the level is read, and 49 left is
    // tick 31, where the verdict may first show. The first three cases differ only in the
    // command's status and all complete; the last two fail on the read.
    const CaseT cases[] = {{1, 1, true}, {0, 1, true}, {2, 1, true}, {1, 0, false}, {1, -1, false}};
    Bubbler(SENSOR_PORT_1);
    for (const CaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.commandStatus << ", read " << c.readStatus);
        m_codes.codes.clear();
        // Confirming a level adjust sets the sensor offset to zero, so each case needs a nonzero
        // offset to start from.
        PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutBubblerSensorOffset(0, 3.0f)); });
        Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
        Keys("Dx3 R R #0500 R");
        EXPECT_EQ(Live().GetBubblerLevelAdjust(0), 5.0f);
        EXPECT_EQ(Live().GetBubblerSensorOffset(0), 0.0f);
        // The command's outcome is in place before tick 20. At tick 19 just the one command has
        // been sent and no result shows, even when that outcome is 0.
        TBubbler::SetForceQueryStatus(c.commandStatus);
        AdjustUntil(61);
        EXPECT_EQ(m_codes.codes.size(), 1u);
        EXPECT_EQ(Screen().title, "Level Adjust");
        EXPECT_FALSE(Shows("Fail")) << Screen().text;
        AdjustUntil(60);
        Settle();
        ASSERT_EQ(m_codes.codes, (std::vector<u8>{TBubbler::CMD_LEVEL_ADJUST, TBubbler::CMD_LEVEL_REGISTERS}));
        // Without this reset the command's own 1 would pass for the answer to the read, and the
        // case of command 1 with read 0 would complete.
        EXPECT_EQ(TBubbler::GetForceQueryStatus(), 2u);  // the read starts unanswered
        if (c.readStatus >= 0) TBubbler::SetForceQueryStatus(static_cast<u32>(c.readStatus));
        // Tick 30: the read's outcome is already known, yet neither result may show.
        AdjustUntil(50);
        EXPECT_EQ(Screen().title, "Level Adjust");
        EXPECT_FALSE(Shows("Level Adjust Complete"));
        EXPECT_FALSE(Shows("Fail"));
        // An answered read is judged at the next tick. An unanswered one has to run down to the
        // last tick without a failure first.
        AdjustUntil(c.readStatus < 0 ? 1 : 49);
        Settle();
        if (c.readStatus < 0) {
            EXPECT_FALSE(Shows("Fail")) << "not before the wait ends";
            // Steps until the count moves off 1, whatever it becomes once the wait has ended.
            for (int guard = 0; TUiStateBubblerBasic::LevelAdjTimeLeft() == 1 && guard < 1000; ++guard) Ticks(1);
            Settle();
        }
        if (!c.complete) {
            EXPECT_TRUE(Shows("Fail")) << Screen().text;
            EXPECT_FALSE(Shows("Level Adjust Complete"));
            Keys("M");
            continue;
        }
        EXPECT_TRUE(Shows("Level Adjust Complete")) << Screen().text;
        Keys("R");
        EXPECT_EQ(Screen().title, "Basic Settings");
        Keys("M");
    }
}

// A command still being retried at tick 20 holds the read back: it is
// sent once the sensor object takes it, and decides.
TEST_F(LevelMenus, ALevelReadHeldBackByARetriedCommandFollowsIt) {
    Bubbler(SENSOR_PORT_1);
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    Keys("Dx3 R R #0500 R");
    AdjustUntil(61);
    // Refusal begins one tick before the read is due, so the first attempt at it already fails.
    m_codes.accept = false;  // the level-adjust query still runs
    AdjustUntil(55);
    Settle();
    EXPECT_EQ(Screen().title, "Level Adjust");
    EXPECT_FALSE(Shows("Fail")) << Screen().text;
    // One level-adjust command plus six refused reads, at 60, 59, 58, 57, 56 and 55 ticks left;
    // refused attempts are noted as well.
    EXPECT_EQ(m_codes.codes.size(), 7u);  // tried at each tick from 60 on
    TBubbler::SetForceQueryStatus(0);     // the command ends unanswered
    // From here the next attempt is taken. The command's 0 set just before must not end the wait
    // as a failure.
    m_codes.accept = true;
    AdjustUntil(54);
    EXPECT_EQ(m_codes.codes.back(), TBubbler::CMD_LEVEL_REGISTERS);
    const size_t sent = m_codes.codes.size();
    AdjustUntil(50);
    // Once a read has been taken the retries stop, so the list no longer grows between 54 and 50
    // ticks left.
    EXPECT_EQ(m_codes.codes.size(), sent);  // sent once
    TBubbler::SetForceQueryStatus(1);
    AdjustUntil(49);
    Settle();
    EXPECT_TRUE(Shows("Level Adjust Complete")) << Screen().text;
}

// A wizard run abandoned at its warning leaves no flag: a later menu run
// still returns to the menu.
TEST_F(LevelMenus, AnAbandonedWizardRunLeavesNoFlags) {
    Bubbler(SENSOR_PORT_1);
    // The state on screen before the run, passed to both entries as the place to return to.
    TUiState* home = TUiStateMgr::State();
    Open(TUiStateBubblerBasic::LevelAdjust(SENSOR_PORT_1, home));
    EXPECT_TRUE(TUiStateBubblerBasic::LevelAdjFlag());
    // Both ways out of the warning are tried: L for the level adjust here, and M for the sensor
    // offset below.
    Keys("L");
    EXPECT_FALSE(TUiStateBubblerBasic::LevelAdjFlag());
    Open(TUiStateBubblerBasic::SensorOffset(SENSOR_PORT_1, home));
    Keys("M");
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_BASIC, SENSOR_PORT_1));
    EXPECT_FALSE(TUiStateBubblerBasic::OffsetFlag());
    // The full offset run from the menu: the erase is confirmed and answered, then 0100 is entered
    // as 1.00. A flag left over from the wizard would send it somewhere other than "Basic
    // Settings".
    Keys("Dx4 R R");
    TBubbler::SetForceQueryStatus(1);
    Keys("~");
    WaitUntil(-1);
    Keys("#0100 R");
    EXPECT_EQ(Screen().title, "Basic Settings") << Screen().text;
    EXPECT_EQ(Live().GetBubblerSensorOffset(0), 1.0f);
}

}  // namespace
