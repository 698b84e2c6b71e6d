/*
 * Walks the setup wizard of the RT5200 and RT5300 by keys and checks which steps it offers, when
 * it stores and where it goes afterwards. A test fixes the unit's model and the sensor types,
 * opens the setup entry, picks a method and a type by row tag and accepts the dimensions offered.
 * Choices stay out of the live program until the last step. Then a detected RT5200 leads on to its
 * calibration and an RT5300 weir to the question of where the sensor is, while the other runs
 * return to the icon menu.
 */
#include <cstring>

#include "Crc.h"
#include "TBubbler.h"
#include "TLeBytes.h"
#include "TLevelSensorScreens.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorScreenEntries.h"
#include "TSensorScreenFixture.h"
#include "TSetupWizardStep.h"
#include "TSramDriver.h"
#include "TUiStateBubblerBasic.h"
#include "TUiStateMgr.h"
#include "TUiStateUlvexCalib.h"

namespace {

using E = TSensorScreenEntries;
// Row tags of the flow methods. Choose() looks for them by tag, so the order of the list does not
// matter to the tests.
constexpr u32 kAreaVelocity = 794;
constexpr u32 kFlume = 232;
constexpr u32 kWeir = 235;

class LevelSetup : public TSensorScreenFixture {
protected:
    // Starts each test from model type 0, as the model decides which ports can be offered.
    void ArrangeSensors() override {
        TLevelSensorScreens::Install();
        Model(0);
    }
    void TearDown() override {
        TSensor::SetSensorDriver(SENSOR_PORT_1, nullptr, 0);
        TSensorScreenFixture::TearDown();
    }
    // Writes a default manufacturing file with the model type changed. The type at byte 24 lies in
    // the block of 38 bytes from 14 on, whose CRC goes to bytes 10 and 11. The second CRC covers
    // bytes 0 to 11 and so includes the first: it has to be computed last, and both after the type
    // is set.
    static void Model(u8 type) {
        ASSERT_TRUE(sramG.Init());
        TMfgSettings::TMfgSettingsFile f;
        TMfgSettings::BuildDefaults(f);
        f.bytes[24] = type;
        TLeBytes::PutU16(&f.bytes[10], Crc(0xFFFF, &f.bytes[14], 38));
        TLeBytes::PutU16(&f.bytes[12], Crc(0xFFFF, &f.bytes[0], 12));
        ASSERT_TRUE(mfgSettingsG.WriteFile(SLAVE_PORT_RS485, 0, TMfgSettings::kFileWords, f.bytes));
    }
    const TPgmSettings& Live() const { return *TPgmFile::GetPgm(); }
    bool Shows(const char* text) const { return Screen().text.find(text) != std::string::npos; }
    // Moves down the list to the row and confirms it.
    void Choose(long tag) {
        // Looks before it presses, so a row already selected needs no key. Forty steps bound the
        // search for a tag that is not listed; the assertion then reports it, but ends only this
        // helper and not the calling test.
        for (int i = 0; i < 40 && Screen().SelectedTag() != tag; ++i) Keys("D");
        ASSERT_EQ(Screen().SelectedTag(), tag) << Screen().text;
        Keys("R");
    }
    // Every dimension as offered.
    void AcceptDimensions() {
        // The number of dimensions depends on the type chosen, so this stops at the first state
        // that is not a dimension step, whether another wizard step or a screen outside the
        // wizard.
        for (int i = 0; i < 6; ++i) {
            auto* step = dynamic_cast<TSetupWizardStep*>(TUiStateMgr::State());
            if (step == nullptr || step->Kind() != TSetupWizard::STEP_ARG) break;
            Keys("R");
        }
    }
};

TEST_F(LevelSetup, TheVelocitySourcesAreTheOtherPortsOfTheModel) {
    struct CaseT {
        u8 model;
        SensorPortT port;
        std::vector<long> tags;
    };
    // The tags are port numbers counted from 1, with the port being set up left out. Model 1
    // offers three others to port 2, while models 0 and 2 offer just one.
    const CaseT cases[] = {
        {0, SENSOR_PORT_1, {2}},
        {1, SENSOR_PORT_2, {1, 3, 4}},
        {2, SENSOR_PORT_2, {1}},
    };
    for (const CaseT& c : cases) {
        Model(c.model);
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_SETUP, c.port));
        Keys("R");
        Choose(kAreaVelocity);
        Keys("R");
        // The source list is a wizard step of another kind, so accepting the dimensions stops
        // right on it.
        AcceptDimensions();
        TScreenView v = Screen();
        EXPECT_EQ(v.Tags(), c.tags) << int(c.model) << v.text;
        EXPECT_EQ(v.right, "Finish");  // no RT5200 there
        Keys("M");
    }
}

// With the RT5200 there: the store, then the zero-level calibration that
// offers Skip and returns to where the setup started.
TEST_F(LevelSetup, Rt5200SetupStoresOnceThenCalibrates) {
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_ULVEX);
    // Only port 1 has a sensor, so the follow-on calibration can come from no other port.
    for (u32 p = 1; p < 4; ++p) TSensor::SetSensorType(static_cast<SensorPortT>(p), SENSOR_NOT_DETECTED);
    Open(E::Open(SENSOR_ULVEX, E::ENTRY_SETUP, SENSOR_PORT_1));
    EXPECT_EQ(Screen().title, "Setup Port 1 (RT5200)");
    Keys("D R");  // in-pipe
    Choose(kFlume);
    Choose(PD_FLUME_PAR);
    EXPECT_EQ(Live().GetUlvexSensorType(0), 0);  // nothing before the end
    AcceptDimensions();
    EXPECT_EQ(Live().GetUlvexSensorType(0), 1);
    EXPECT_EQ(Live().GetFlowPdType(0), PD_FLUME_PAR);
    TScreenView v = Screen();
    EXPECT_EQ(v.left, "Skip") << v.text;
    // A calibration record exists, so the calibration has really begun and is not just a screen
    // with a "Skip" prompt.
    EXPECT_NE(TUiStateUlvexCalib::Record(), nullptr);
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
}

// L goes back one step, so each script needs one more L than R to get out; the last one leaves
// from the third step with M. The whole image is compared, which also catches a write to a field
// no one thought to check.
TEST_F(LevelSetup, ASetupLeftAtAnyStepLeavesTheLiveProgramByteIdentical) {
    const std::vector<u8> before = LiveImage();
    const char* exits[] = {"L", "R L L", "R R L L L", "R R R L L L L", "R R R M"};
    for (const char* keys : exits) {
        Open(E::Open(SENSOR_ULVEX, E::ENTRY_SETUP, SENSOR_PORT_1));
        Keys(keys);
        EXPECT_EQ(Screen().kind, "icon-menu-window") << keys << Screen().text;
        EXPECT_EQ(LiveImage(), before) << keys;
        Open(E::Open(SENSOR_BUBBLER, E::ENTRY_SETUP, SENSOR_PORT_1));
        Keys("R M");
        EXPECT_EQ(LiveImage(), before) << keys;
    }
}

// A weir asks where the sensor is; in the air starts the sensor offset,
// which returns to where the setup started. A source only a PC can have
// written loads as the port itself.
TEST_F(LevelSetup, Rt5300WeirGoesOnToTheChannelState) {
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_BUBBLER);
    for (u32 p = 1; p < 4; ++p) TSensor::SetSensorType(static_cast<SensorPortT>(p), SENSOR_NOT_DETECTED);
    TSensor::SetSensorDriver(SENSOR_PORT_1, &bubblerG, TBubbler::kDeviceId);
    // Written raw, because 9 names none of the ports. The wizard must turn it into port 1 itself,
    // which is the source expected after the store.
    PcWrites([](TPgmSettings& p) { p.PgmPtr()[FieldOffset(TPgmSettings::FLD_FlVelSrc, 0)] = 9; });
    Open(E::Open(SENSOR_BUBBLER, E::ENTRY_SETUP, SENSOR_PORT_1));
    EXPECT_EQ(Screen().title, "Setup Port 1 (RT5300)");
    Choose(kWeir);
    Choose(PD_WEIR_V);
    AcceptDimensions();
    EXPECT_EQ(Live().GetFlowPdType(0), PD_WEIR_V);
    EXPECT_EQ(Live().GetFlowVelSrc(0), 1);
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Channel State") << v.text;
    // The list opens on the row with tag 0, so D moves to the other answer, the one that starts
    // the sensor offset.
    EXPECT_EQ(v.SelectedTag(), 0);
    EXPECT_EQ(v.left + "/" + v.right, "Cancel/Next");
    Keys("D R");
    EXPECT_TRUE(TUiStateBubblerBasic::OffsetFlag());
    EXPECT_TRUE(Shows("erase Level Adjust")) << Screen().text;
    Keys("R");
    TBubbler::SetForceQueryStatus(1);
    // Runs until the count drops below zero, the sign that the erase wait is over and the offset
    // editor can open.
    for (int guard = 0; WaitLeft() >= 0 && guard < 100000; ++guard) Ticks(1);
    Settle();
    EXPECT_EQ(Screen().title, "Sensor Offset") << Screen().text;
    Keys("#0100 R");
    EXPECT_EQ(Screen().kind, "icon-menu-window") << Screen().text;
    EXPECT_EQ(Live().GetBubblerSensorOffset(0), 1.0f);
    // The flag marks a run started by the wizard and must be gone once the offset is stored, or a
    // later run from the menu would return to the wrong place.
    EXPECT_FALSE(TUiStateBubblerBasic::OffsetFlag());
}

}  // namespace

namespace {

// No RT5300 on the port: the last dimension reads Finish, yet a weir still
// asks where the sensor is; another device goes home.
TEST_F(LevelSetup, Rt5300WeirAsksTheChannelStateAfterFinishToo) {
    for (u32 p = 0; p < 4; ++p) TSensor::SetSensorType(static_cast<SensorPortT>(p), SENSOR_NOT_DETECTED);
    struct CaseT {
        long method;
        long type;
        const char* title;
    };
    // An empty title stands for a run that ends at the icon menu.
    const CaseT cases[] = {{kWeir, PD_WEIR_V, "Channel State"}, {kFlume, PD_FLUME_PAR, ""}};
    for (const CaseT& c : cases) {
        Open(E::Open(SENSOR_BUBBLER, E::ENTRY_SETUP, SENSOR_PORT_1));
        Choose(c.method);
        Choose(c.type);
        for (int i = 0; i < 6; ++i) {
            auto* step = dynamic_cast<TSetupWizardStep*>(TUiStateMgr::State());
            if (step == nullptr || step->Kind() != TSetupWizard::STEP_ARG) break;
            // Written out here instead of calling AcceptDimensions(), to look at the prompt of the
            // step that does not lead on before confirming it.
            if (!step->LeadsOn()) {
                EXPECT_EQ(Screen().right, "Finish");
            }
            Keys("R");
        }
        // The type is stored in both cases, so the channel question comes after the store and
        // leaving it with M loses nothing.
        EXPECT_EQ(Live().GetFlowPdType(0), c.type);
        TScreenView v = Screen();
        if (c.title[0] != '\0') {
            EXPECT_EQ(v.title, c.title) << v.text;
        } else {
            EXPECT_EQ(v.kind, "icon-menu-window") << v.text;
        }
        Keys("M");
    }
}

}  // namespace
