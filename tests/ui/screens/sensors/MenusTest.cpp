/*
 * Scripted key presses and ticks drive the sensor setup, port settings and calibration menus, and
 * the drawn rows are compared by tag. A test first arranges two things that the menus weigh
 * against each other: the sensor type assigned in the stored program and the type TSensor
 * currently reports. It then opens a screen and takes a new Screen() snapshot after each step,
 * because a snapshot does not follow later changes. The bubbler tests also steer m_ctl, whose
 * accept and status fields decide whether a request is taken and how it ends.
 */
#include "Crc.h"
#include "TBubbler.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSelectListWin.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSensorScreenFixture.h"
#include "TSramDriver.h"
#include "TUiStateCalibration.h"
#include "TUiStateConfigSensors.h"
#include "TUiStatePortAssign.h"
#include "TUiStatePortSettings.h"

namespace {

class Menus : public TSensorScreenFixture {
protected:
    // Sets both sides of the comparison at once. Equal types give a usable port; a different
    // detected type, such as SENSOR_NOT_DETECTED, gives a port whose assigned sensor is missing.
    void Assign(u32 port, SensorTypeT assigned, SensorTypeT detected) {
        PcWrites([&](TPgmSettings& p) { p.Wr32(FieldOffset(TPgmSettings::FLD_AsType, port), assigned); });
        TSensor::SetSensorType(static_cast<SensorPortT>(port), detected);
    }
    // Locking takes both steps: a non-zero password and a cleared unlocked flag. A failing
    // ASSERT_TRUE returns from this helper only, so the calling test would still run on.
    void Lock() {
        ASSERT_TRUE(genSettingsG.PutUsrPwd(1234));
        TUiState::m_isSecurityUnlocked = 0;
    }
    // genSettingsG is a global that outlives the test object, so the password goes back to 0
    // before the base fixture is taken down.
    void TearDown() override {
        (void)genSettingsG.PutUsrPwd(0);
        TSensorScreenFixture::TearDown();
    }
};

TEST_F(Menus, SensorSetupOpensPortsWhoseAssignedSensorIsDetected) {
    Assign(0, SENSOR_PH, SENSOR_PH);
    Assign(1, SENSOR_ULVEX, SENSOR_NOT_DETECTED);
    Open(new TUiStateConfigSensors());
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Sensor Setup");
    EXPECT_EQ(v.Tags(), (std::vector<long>{203, 75, 76}));
    // Row 76 is drawn but disabled, because port 2 has ULVEX assigned and nothing detected. The
    // selection starts on the first port row, not on 203.
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{203, 75}));
    EXPECT_EQ(v.SelectedTag(), 75);
    EXPECT_EQ(v.Row(75)->Text(0), "Setup Port 1 (Digital pH)...");
    // Detected on a later tick: the row opens without leaving the menu.
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_ULVEX);
    Keys("~");
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{203, 75, 76}));
    // Identifying counts as a mismatch with the assigned ULVEX, so the row that had just opened
    // closes again on the next tick.
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_IDENTIFYING);
    Keys("~");
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{203, 75}));
}

TEST_F(Menus, TheLockGreysTheAssignmentAndEveryPort) {
    Assign(0, SENSOR_PH, SENSOR_PH);
    // Port 1 is arranged as in the test above, where 203 and 75 were enabled, so the empty list
    // here can only come from the lock.
    Lock();
    Open(new TUiStateConfigSensors());
    EXPECT_TRUE(Screen().EnabledTags().empty()) << Screen().text;
}

TEST_F(Menus, ADuzPortIsOpenButOpensNothing) {
    Assign(0, SENSOR_DUZ, SENSOR_DUZ);
    Open(new TUiStateConfigSensors());
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{203, 75}));
    // The row is enabled because assigned and detected types agree, but there is no settings menu
    // for this type: CreatePortSettingsMenu returns null for it, as checked below. The key must
    // therefore leave the current menu standing.
    Keys("R");
    EXPECT_EQ(Screen().title, "Sensor Setup");
}

TEST_F(Menus, PortSettingsRowsByAssignedType) {
    struct CaseT {
        SensorTypeT type;
        std::vector<long> tags;
    };
    // Rows 216, 217 and 219 lead each list and 412 ends it; the type decides what stands between.
    // Other tests count their Down keys from these orders, so a row added here shifts their
    // scripts too.
    const CaseT cases[] = {
        {SENSOR_PH, {216, 217, 219, 412}},
        {SENSOR_BUBBLER, {216, 217, 219, 1077, 220, 412}},
        {SENSOR_KIRVAN, {216, 217, 219, 220, 222, 1169, 412}},
        {SENSOR_ULVEX, {216, 217, 219, 220, 221, 222, 412}},
    };
    for (const CaseT& c : cases) {
        Assign(0, c.type, c.type);
        Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
        TScreenView v = Screen();
        EXPECT_EQ(v.Tags(), c.tags) << c.type;
        EXPECT_EQ(v.EnabledTags(), c.tags) << c.type;
        EXPECT_EQ(v.Row(412)->Text(0), "Restore Defaults...");
        Keys("L");
    }
    // A type without settings yields null instead of an empty menu, so a caller has to check the
    // result before opening it.
    Assign(0, SENSOR_DUZ, SENSOR_DUZ);
    EXPECT_EQ(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1), nullptr);
}

// Calibration waits for the companion port: port 2 for port 1, port 3 for
// port 2, port 4 for port 3, port 1 for port 4; the lock closes it too.
TEST_F(Menus, CalibrationWaitsForTheCompanionPortAndTheLock) {
    // Indexes and values are zero-based: companion[1] = 2 means that port 3 holds back port 2.
    // Entry 0 is not read, as the loop starts at 1.
    const u32 companion[4] = {0, 2, 3, 0};
    for (u32 port = 1; port < 4; ++port) {
        Assign(port, SENSOR_ULVEX, SENSOR_ULVEX);
        Open(TUiStatePortSettings::CreatePortSettingsMenu(static_cast<SensorPortT>(port)));
        EXPECT_TRUE(Screen().Row(217)->enabled) << port;
        TSensor::SetSensorType(static_cast<SensorPortT>(companion[port]), SENSOR_IDENTIFYING);
        Keys("~");
        EXPECT_FALSE(Screen().Row(217)->enabled) << port;
        // Another port identifying does not hold it back.
        TSensor::SetSensorType(static_cast<SensorPortT>(companion[port]), SENSOR_NOT_ASSIGNED);
        Keys("L");
    }
    Assign(0, SENSOR_ULVEX, SENSOR_ULVEX);
    // Port 1 is handled apart. Its row 217 is expected to stay enabled while port 2 identifies, so
    // the greying that follows is due to the lock alone. Row 219 stays open under the same lock.
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_IDENTIFYING);
    Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
    EXPECT_TRUE(Screen().Row(217)->enabled);
    Lock();
    Keys("~");
    TScreenView v = Screen();
    EXPECT_FALSE(v.Row(217)->enabled);
    EXPECT_TRUE(v.Row(219)->enabled);
}

TEST_F(Menus, AnEntryWithoutItsScreenKeepsTheMenuAndAnInstalledOneOpens) {
    Assign(0, SENSOR_ULVEX, SENSOR_ULVEX);
    // Static storage lets the lambda set the flag without a capture. The initializer would run
    // only once per process, hence the separate assignment.
    static bool opened;
    opened = false;
    // Records that it was called for the right port, then returns null: the entry has run, yet no
    // screen replaces the menu, so the selection can still be read as 219.
    TSensorScreenEntries::Install(SENSOR_ULVEX, TSensorScreenEntries::ENTRY_BASIC, [](SensorPortT p) -> TUiState* {
        opened = p == SENSOR_PORT_1;
        return nullptr;
    });
    Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
    Keys("R");  // Setup Wizard: none installed
    EXPECT_EQ(Screen().Row(216)->selected, true);
    // Two steps down from 216 pass 217 and land on 219 in the ULVEX order.
    Keys("Dx2 R");
    EXPECT_TRUE(opened);
    EXPECT_EQ(Screen().SelectedTag(), 219);
}

class Purge : public Menus {
protected:
    void ArrangeSensors() override { Assign(0, SENSOR_BUBBLER, SENSOR_BUBBLER); }
    // Three steps down from 216 reach 1077 in the bubbler order. The first R brings up the
    // question and the second confirms it, so on return the request has been made and the wait has
    // begun.
    void StartPurge() {
        Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
        Keys("Dx3");
        ASSERT_EQ(Screen().SelectedTag(), 1077);
        Keys("R");
        ASSERT_NE(Screen().text.find("Perform Manual Purge?"), std::string::npos) << Screen().text;
        Keys("R");
    }
};

TEST_F(Purge, ARefusedPurgeFailsOnTheFirstTick) {
    // A refused request must not sit out the countdown: one tick is enough to show the failure.
    m_ctl.accept = false;
    StartPurge();
    Keys("~");
    TScreenView v = Screen();
    EXPECT_NE(v.text.find("Purge Failed"), std::string::npos) << v.text;
    EXPECT_EQ(v.left, "Back");
    Keys("L");
    EXPECT_EQ(Screen().SelectedTag(), 1077);
}

TEST_F(Purge, ABusyPurgeFailsWhenTheFifteenTicksEnd) {
    // No status is set here, so nothing ends the query and the countdown has to run out.
    StartPurge();
    ASSERT_EQ(m_ctl.requests.size(), 1u);
    EXPECT_EQ(m_ctl.requests[0], (std::pair<u8, u8>{0, 1}));
    EXPECT_EQ(TBubbler::GetBubblerDataCmd(), 6);
    const int left = WaitLeft();
    // The range allows for up to two ticks already used before the count is read. The loop below
    // stops at 1, which ties the failure to the very last tick.
    ASSERT_GE(left, 13);
    ASSERT_LE(left, 15);
    while (WaitLeft() > 1) Ticks(1);
    EXPECT_EQ(WaitLeft(), 1);
    Keys("~");
    EXPECT_NE(Screen().text.find("Purge Failed"), std::string::npos) << Screen().text;
}

TEST_F(Purge, ADoneQuerySucceedsAndALeftWaitStartsAgainInFull) {
    StartPurge();
    Keys("~10 M");  // left half-way
    m_ctl.status = 0;
    StartPurge();
    // Ten of fifteen ticks were used before leaving. A resumed wait would have about 5 left, so
    // more than 12 proves a new countdown.
    EXPECT_GT(WaitLeft(), 12);
    m_ctl.status = 1;
    Keys("~");
    TScreenView v = Screen();
    EXPECT_NE(v.text.find("Purge Success"), std::string::npos) << v.text;
    EXPECT_EQ(v.right, "Finish");
    Keys("R");
    EXPECT_EQ(Screen().SelectedTag(), 1077);
}

TEST_F(Menus, RestoringANonBubblerPortStoresTheDefaultsAndClosesAtOnce) {
    Assign(0, SENSOR_ULVEX, SENSOR_ULVEX);
    // A value other than the default is stored first; reading 0.0 afterwards then proves that the
    // restore wrote it.
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUlvexSediment(0, 3.0f)); });
    Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
    Keys("Dx6");
    ASSERT_EQ(Screen().SelectedTag(), 412);
    // The question and its confirmation, with no tick after them: the menu must be back
    // immediately, and no request may have gone out.
    Keys("R R");
    EXPECT_EQ(Screen().SelectedTag(), 412) << Screen().text;
    EXPECT_EQ(TPgmFile::GetPgm()->GetUlvexSediment(0), 0.0f);
    EXPECT_TRUE(m_ctl.requests.empty());
}

TEST_F(Purge, RestoringABubblerPortSendsTheRestoreCodeAndWaitsSixtyTicks) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutBubbleRate(0, 5)); });
    Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
    Keys("Dx5 R R");
    // The default of 3 replaces the stored 5 at the confirmation, before the wait ends. A bubbler
    // that fails to answer therefore does not undo the change in the program.
    EXPECT_EQ(TPgmFile::GetPgm()->GetBubbleRate(0), 3);
    EXPECT_EQ(TBubbler::GetBubblerDataCmd(), 21);
    const int left = WaitLeft();
    ASSERT_GE(left, 58);
    ASSERT_LE(left, 60);
    while (WaitLeft() > 1) Ticks(1);
    EXPECT_EQ(WaitLeft(), 1);
    Keys("~");
    EXPECT_NE(Screen().text.find("Restore Default failed"), std::string::npos) << Screen().text;
}

class Calibration : public Menus {};

TEST_F(Calibration, EntriesFollowTheDetectedSensors) {
    // Only detected types are set, with no assignment: this menu goes by what is detected. PIREL
    // accounts for 478 and 480, and pH on port 2 for 483.
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_PIREL);
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_PH);
    Open(new TUiStateCalibration());
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Calibration");
    EXPECT_EQ(v.Tags(), (std::vector<long>{478, 480, 483}));
    EXPECT_EQ(v.EnabledTags(), v.Tags());
    // Kept by tag from tick to tick; gone, the first is selected.
    Keys("Dx2 ~");
    EXPECT_EQ(Screen().SelectedTag(), 483);
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_NOT_DETECTED);
    Keys("~");
    v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{478, 480}));
    EXPECT_EQ(v.SelectedTag(), 478);
    // A port identifying greys every sensor entry and shows none itself.
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_IDENTIFYING);
    Keys("~");
    v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{478, 480}));
    EXPECT_TRUE(v.EnabledTags().empty());
}

TEST_F(Calibration, TheLockGreysEveryEntryAndHidesSelect) {
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_ULVEX);
    Lock();
    Open(new TUiStateCalibration());
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{476}));
    EXPECT_TRUE(v.EnabledTags().empty());
    // With no enabled entry there is nothing to select, so the right prompt is empty.
    EXPECT_EQ(v.right, "") << v.text;
}

}  // namespace

namespace {

class FourPorts : public Menus {
protected:
    void ArrangeSensors() override { FourPortModel(); }
};

TEST_F(FourPorts, TheCalibrationMenuAndTheAssignmentShowFourPorts) {
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_PIREL);
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_ULVEX);
    TSensor::SetSensorType(SENSOR_PORT_3, SENSOR_PH);
    TSensor::SetSensorType(SENSOR_PORT_4, SENSOR_BUBBLER);
    Open(new TUiStateCalibration());
    TScreenView v = Screen();
    // A tag depends on both type and port: pH is 483 on port 2 but 901 on port 3, and ULVEX is 476
    // on port 1 but 477 on port 2.
    EXPECT_EQ(v.Tags(), (std::vector<long>{478, 480, 477, 901, 1075}));
    EXPECT_EQ(v.EnabledTags(), v.Tags());
    // Port 4 identifying again greys the others, not its own (gone) rows.
    TSensor::SetSensorType(SENSOR_PORT_4, SENSOR_IDENTIFYING);
    Keys("~");
    v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{478, 480, 477, 901}));
    EXPECT_TRUE(v.EnabledTags().empty());
    Keys("L");
    Open(new TUiStatePortAssign());
    // In the assignment menu the tags are simply the zero-based port indexes.
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{0, 1, 2, 3}));
}

}  // namespace
