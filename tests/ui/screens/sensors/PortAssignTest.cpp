/*
 * Drives the port assignment screens with scripted keys and checks the result in the live program,
 * in the table of types per port and in the pending copy. The fixture gives port 1 the same type
 * in the program and in its sensor object, so a test starts from agreement and then changes one
 * side. The tests that pick a new type differ in what stands in the way: nothing, a log channel on
 * the port, a program that fails its check, or a host with a copy of its own. Whole images are
 * compared where a change must not reach the live program.
 */
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorScreenFixture.h"
#include "TUiStateConfigSensors.h"
#include "TUiStatePortAssign.h"

namespace {

constexpr long kRt5100 = SENSOR_PIREL, kRt5200 = SENSOR_ULVEX, kPh = SENSOR_PH;

class PortAssign : public TSensorScreenFixture {
protected:
    // Runs last in the fixture's Arrange, after the program defaults and the reset of all four
    // ports, so these values stay. The type is set twice because the program and the sensor object
    // each hold one.
    void ArrangeSensors() override {
        PcWrites([](TPgmSettings& p) { p.Wr32(PortAssignOffset(0), SENSOR_ULVEX); });
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_ULVEX);
        TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_NOT_DETECTED);
    }
    static u32 PortAssignOffset(u32 port) { return FieldOffset(TPgmSettings::FLD_AsType, port); }
    // Port 1 logs the RT5200's level on channel 0.
    void LogPort1() {
        PcWrites([](TPgmSettings& p) {
            // The channel record names the port as 1, while the assignment field and Assigned
            // count the same port as 0.
            TPgmSettings::LogChanStruct c{1, SENSOR_ULVEX, PARAM_LEVEL, 15, 15};
            ASSERT_TRUE(p.PutLogChanSetupInfo(0, c));
        });
    }
    // Sensor Setup, Change Port Assignments, port 1's type list.
    void OpenTypeList() {
        Open(new TUiStateConfigSensors());
        // One step up from the opening row reaches the port assignments. The title check shows at
        // once if the rows have moved, before later keys act on a wrong screen.
        Keys("U R");
        ASSERT_EQ(Screen().title, "Port Assignments") << Screen().text;
        Keys("R");
    }
    // Reads the live program, whereas TUiStatePortAssign::GetSensorType reads the table; a kept or
    // changed type may have to be checked in both.
    static u32 Assigned(u32 port) { return TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(port); }
};

TEST_F(PortAssign, TheMenuShowsThePortsOfTheModelWithTheirTypes) {
    Open(new TUiStatePortAssign());
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{0, 1}));
    EXPECT_EQ(v.Row(0)->Text(1), "RT5200") << v.text;
    EXPECT_EQ(v.Row(1)->Text(1), "Not Assigned");
}

TEST_F(PortAssign, TheSameTypeStoresWithoutPromptAndFreesNothing) {
    LogPort1();
    // Taken after the channel is logged, so the comparison at the end also proves that the channel
    // is still there.
    const std::vector<u8> before = LiveImage();
    OpenTypeList();
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Select Port 1");
    EXPECT_EQ(v.left + "/" + v.right, "Cancel/OK");
    ASSERT_NE(v.Row(kRt5200), nullptr);
    EXPECT_TRUE(v.Row(kRt5200)->checked);
    Keys("R");
    EXPECT_EQ(Screen().title, "Sensor Setup");
    EXPECT_EQ(TUiStatePortAssign::PendingPgm(), nullptr);
    EXPECT_EQ(LiveImage(), before);
}

TEST_F(PortAssign, APortWithoutChannelsIsStoredAtOnce) {
    OpenTypeList();
    // The list opens on the stored RT5200, so one step down lands on pH.
    Keys("D R");  // pH
    EXPECT_EQ(Screen().title, "Sensor Setup");
    EXPECT_EQ(Assigned(0), static_cast<u32>(kPh));
    EXPECT_EQ(TUiStatePortAssign::GetSensorType(SENSOR_PORT_1), SENSOR_PH);
}

TEST_F(PortAssign, APortWithChannelsAsksNoKeepsTheProgramAndTheDetectedTypes) {
    LogPort1();
    const std::vector<u8> before = LiveImage();
    OpenTypeList();
    Keys("D R");
    TScreenView v = Screen();
    ASSERT_EQ(v.kind, "confirmation-window") << v.text;
    EXPECT_NE(v.text.find("invalidates"), std::string::npos) << v.text;
    EXPECT_EQ(v.left, "No");
    Keys("L");
    EXPECT_EQ(Screen().title, "Sensor Setup");
    EXPECT_EQ(LiveImage(), before);
    EXPECT_EQ(TUiStatePortAssign::GetSensorType(SENSOR_PORT_1), SENSOR_ULVEX);
    EXPECT_EQ(TUiStatePortAssign::GetSensorType(SENSOR_PORT_2), SENSOR_NOT_DETECTED);
    EXPECT_EQ(TUiStatePortAssign::PendingPgm(), nullptr);
}

TEST_F(PortAssign, YesFreesThePortsChannelsAndStoresTheType) {
    LogPort1();
    OpenTypeList();
    Keys("D R R");
    EXPECT_EQ(Screen().title, "Sensor Setup");
    TPgmSettings::LogChanStruct c{};
    // The read returns false for a freed channel; the source is checked too, so that a channel
    // still tied to the port cannot pass.
    EXPECT_FALSE(TPgmFile::GetPgm()->GetLogChanSetupInfo(0, c));
    EXPECT_EQ(c.source, DATA_SRC_NONE);
    EXPECT_EQ(Assigned(0), static_cast<u32>(kPh));
    EXPECT_EQ(TUiStatePortAssign::PendingPgm(), nullptr);
}

// Three sources disagree here: the program assigns RT5200, the setter gives RT5100 and channel 0
// logs pH on port 1. Only the channel can make the row read Digital pH.
TEST_F(PortAssign, TheFirstVisitTakesTheLoggedChannelOverTheTable) {
    PcWrites([](TPgmSettings& p) {
        TPgmSettings::LogChanStruct c{1, SENSOR_PH, PARAM_PH, 15, 15};
        ASSERT_TRUE(p.PutLogChanSetupInfo(0, c));
    });
    TUiStatePortAssign::SetSensorType(SENSOR_PORT_1, SENSOR_PIREL);  // the sensor object, early
    Open(new TUiStatePortAssign());
    EXPECT_EQ(Screen().Row(0)->Text(1), "Digital pH") << Screen().text;
}

TEST_F(PortAssign, AnIdentifyingPortOpensWithTheFirstTypeCheckedAndMenuOnlyBeeps) {
    Open(new TUiStatePortAssign());
    // Set once the menu is open, so that the types settled by the first visit cannot replace it.
    // The program still assigns RT5200, yet the list checks RT5100.
    TUiStatePortAssign::SetSensorType(SENSOR_PORT_1, SENSOR_IDENTIFYING);
    Keys("R");
    TScreenView v = Screen();
    ASSERT_NE(v.Row(kRt5100), nullptr);
    EXPECT_TRUE(v.Row(kRt5100)->checked);
    // Earlier keys may have beeped, so only the growth of the count across the Menu key matters.
    const size_t beeps = Beeps();
    Keys("M");
    EXPECT_EQ(Screen().title, "Select Port 1");
    EXPECT_GT(Beeps(), beeps);
}

// A program a PC wrote that does not verify: the store is refused, the
// user told, the live program and the table kept.
TEST_F(PortAssign, ARefusedStoreShowsSettingFailedAndKeepsTheLiveProgram) {
    // Wr8 puts the byte straight into the image, which lets a value that fails the check reach the
    // live program.
    PcWrites([](TPgmSettings& p) { p.Wr8(FieldOffset(TPgmSettings::FLD_BbRate, 3), 0); });
    const std::vector<u8> before = LiveImage();
    OpenTypeList();
    Keys("D R");
    TScreenView v = Screen();
    EXPECT_NE(v.text.find("Setting failed"), std::string::npos) << v.text;
    EXPECT_EQ(LiveImage(), before);
    EXPECT_EQ(TUiStatePortAssign::GetSensorType(SENSOR_PORT_1), SENSOR_ULVEX);
    Keys("R");
    EXPECT_EQ(Screen().title, "Sensor Setup") << Screen().text;
}

// With the Programming menu open its save decides; the screen the save
// returns is not shown here and must not outlive the call.
class CountedState : public TUiState {
public:
    // The counter belongs to the caller and must outlive this state, as the destructor writes
    // through the pointer.
    explicit CountedState(int* deleted) : TUiState(nullptr), m_deleted(deleted) {}
    ~CountedState() override { ++*m_deleted; }

private:
    int* m_deleted;
};

class ProgrammingHost : public ISensorScreenHost {
public:
    ProgrammingHost() : copy(0) { TPgmFile::CopyPgm(&copy); }
    TPgmSettings* MyPgm() override { return &copy; }
    TUiState* SaveMyPgm(char) override {
        ++saves;
        // The caller gets ownership; deleted rises only once it destroys the state. Nothing is
        // written to the live program here, so the test looks for the new type in copy.
        return new CountedState(&deleted);
    }
    TUiState* CanModifyPgm() override { return nullptr; }
    bool GetLogChanSetupInfo(unsigned char c, TPgmSettings::LogChanStruct& ch) override {
        return copy.GetLogChanSetupInfo(c, ch);
    }
    void PutChangeportAssignment(unsigned char on) override { portChange = on; }
    TUiState* SettingFailedNotice(short) override { return nullptr; }
    TUiState* UnlockPrompt() override { return nullptr; }

    TPgmSettings copy;
    int saves = 0, deleted = 0;
    unsigned char portChange = 0;
};

TEST_F(PortAssign, TheProgrammingCopyIsSavedAndItsReturnedScreenDeleted) {
    ProgrammingHost host;
    sensorScreenHostLinkG.Wire(&host);
    Open(new TUiStatePortAssign());
    Keys("R D R");
    EXPECT_EQ(Screen().title, "Port Assignments");
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(host.deleted, 1);
    EXPECT_EQ(host.portChange, 1);
    EXPECT_EQ(host.copy.GetSensorTypeFromPortAssign(0), static_cast<u32>(kPh));
    // The host is a local object, so the link must let go of it before the test returns. The
    // checks above are EXPECTs, which go on after a failure and cannot skip this line.
    sensorScreenHostLinkG.WireStandIn();
}

}  // namespace
