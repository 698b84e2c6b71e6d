/*
 * Checks the flow settings screen and the RT5100 setup wizard by key scripts. Device, Assign and
 * Feet prepare the live program through PcWrites before a screen is opened, and LiveArg, LiveType
 * and LiveImage read it back afterwards. Both screens edit a copy, so the tests look at two
 * things: what the rows show during the edit, and that the live program changes only when the
 * settings screen closes or the wizard finishes. Lengths are stored in inches and converted for
 * display, which is why many tests switch the distance unit to feet first.
 */
#include <cstring>

#include "TGenSettings.h"
#include "TPgmFile.h"
#include "TPrimDevCatalogue.h"
#include "TSensor.h"
#include "TSensorScreenFixture.h"
#include "TUiStateFlowSettings.h"
#include "TUiStateMgr.h"
#include "TUiStatePirelSetup.h"
#include "TUiStatePortSettings.h"

namespace {

class Flow : public TSensorScreenFixture {
protected:
    // The port is counted from 0 here. The type goes into the program image as a raw 32-bit write
    // at the field's offset, with no result to check.
    void Assign(u32 port, SensorTypeT type) {
        PcWrites([&](TPgmSettings& p) { p.Wr32(FieldOffset(TPgmSettings::FLD_AsType, port), type); });
    }
    // Writes the type, then the dimensions into slots 0, 1, 2 and so on; slots past the end of the
    // list are not written here. A failed ASSERT leaves only the lambda, and the test goes on.
    void Device(PrimDevTypeT type, std::initializer_list<f32> args = {}) {
        PcWrites([&](TPgmSettings& p) {
            ASSERT_TRUE(p.PutFlowPdType(0, static_cast<u16>(type)));
            u32 i = 0;
            for (f32 a : args) ASSERT_TRUE(p.PutFlowPdArg(0, i++, a));
        });
    }
    void Feet() {
        PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUnitPref(PARAM_DISTANCE, UM_FT)); });
    }
    static f32 LiveArg(u32 i) { return TPgmFile::GetPgm()->GetFlowPdArg(0, i); }
    static u32 LiveType() { return TPgmFile::GetPgm()->GetFlowPdType(0); }
    void OpenFlow() { Open(new TUiStateFlowSettings(SENSOR_PORT_1)); }
    // The values of the rows, by tag.
    static std::vector<std::string> Values(const TScreenView& v) {
        std::vector<std::string> out;
        // Label and value are joined by one space, so a whole row compares as one string, such as
        // "Width: 0.01 in".
        for (const auto& r : v.rows) out.push_back(r.Text(0) + " " + r.Text(1));
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(Flow, AChangedMethodTakesItsFirstDeviceWithTheDefaultDimensions) {
    Device(PD_WEIR_TRAP_CIP, {5.0f});
    OpenFlow();
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Flow Settings");
    EXPECT_EQ(v.Tags(), (std::vector<long>{408, 378, 0}));
    Keys("R");  // the method list: Weir checked
    EXPECT_EQ(Screen().SelectedTag(), 235);
    // Three rows up from the checked Weir is Flume. Choosing it replaces the device type and its
    // rows at once, but only on the screen's copy.
    Keys("Ux3 R");
    v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{408, 378, 0, 1, 2})) << v.text;
    EXPECT_EQ(Values(v), (Strings{"Device: Flume", "Type: British Rectangle", "Throat width: 0.01 in",
                                  "Width: 0.01 in", "Throat length: 0.01 in"}));
    // Nothing reaches the program before the screen closes.
    EXPECT_EQ(LiveType(), PD_WEIR_TRAP_CIP);
    Keys("L");
    EXPECT_EQ(LiveType(), PD_FLUME_BRIT_RECT);
    for (u32 i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(LiveArg(i), 0.01f) << i;
}

TEST_F(Flow, ShownValuesByDevice) {
    // args refers to an array that lives as long as cases, because its braces stand directly in
    // the initialiser. Filling it from a shorter-lived list would leave it dangling.
    struct CaseT {
        PrimDevTypeT type;
        std::initializer_list<f32> args;
        Strings rows;
    };
    const CaseT cases[] = {
        // Feet: a length converted, slope and roughness with four places
        // and no unit.
        {PD_MANNING_CIRC, {24.0f, 0, 0, 0.0001f, 0.001f},
         {"Device: Manning", "Type: Circular", "Diameter: 2.00 ft", "Slope: 0.0001", "Roughness: 0.0010"}},
        {PD_POWER_EQUATION, {1.5f, -0.25f}, {"Device: Power equation", "Type: Power equation", "Coefficient A: 1.5000",
                                              "Coefficient B: -0.2500"}},
        {PD_AREA_VEL_LVL_AREA, {}, {"Device: Area Velocity (Lvl Area)"}},
        {PD_HEAD_FLOW, {}, {"Device: Head Flow Table"}},
        // The Kennison diameter is a size in inches whatever the unit.
        {PD_NOZZ_KEN, {8.0f, 1.0f}, {"Device: Nozzle", "Type: Kennison", "Diameter: 8.00 in", "Half-section: Yes"}},
    };
    Feet();
    for (const CaseT& c : cases) {
        Device(c.type, c.args);
        OpenFlow();
        TScreenView v = Screen();
        Strings rows = Values(v);
        // A device with a flow table shows the device row alone. R opens nothing there, so one L
        // leaves the screen; for the others the first L closes the list that R opened.
        const bool table = v.Tags().size() == 1;
        if (c.type == PD_POWER_EQUATION) {
            // The rows past the two coefficients are left out of the comparison. The type row is
            // shown but disabled, as this device has a single type.
            rows.resize(4);
            EXPECT_FALSE(v.Row(378)->enabled);
        }
        EXPECT_EQ(rows, c.rows) << v.text;
        Keys("R");
        if (table) {
            EXPECT_EQ(Screen().Tags(), v.Tags()) << "a table opens nothing";
        } else {
            Keys("L");
        }
        Keys("L");
    }
}

TEST_F(Flow, InFeetTheManningDefaultsShowOneFoot) {
    Feet();
    Device(PD_AREA_VEL_CIRC, {12.0f});
    OpenFlow();
    // The list opens on the current method, and Manning is two rows below area velocity. Its
    // default diameter of 12 inches shows as 1.00 ft.
    Keys("R Dx2 R");  // Manning
    EXPECT_EQ(Values(Screen()), (Strings{"Device: Manning", "Type: Circular", "Diameter: 1.00 ft", "Slope: 0.0001",
                                         "Roughness: 0.0010"}));
}

TEST_F(Flow, ADimensionTypedInFeetIsStoredInInchesInItsSlot) {
    Feet();
    Device(PD_MANNING_TRAP, {12.0f, 12.0f, 12.0f, 0.0001f, 0.001f});
    OpenFlow();
    // The trapezoid is typed as labelled: bottom width, height, top width.
    EXPECT_EQ(Screen().Row(0)->Text(0), "Bottom width:");
    // Two rows down, past device and type, is the first dimension. The digits 200 read as 2.00 ft,
    // stored as 2 x 12 = 24 inches.
    Keys("Dx2 R #200 R");
    EXPECT_EQ(Screen().Row(0)->Text(1), "2.00 ft") << Screen().text;
    // From the first dimension two rows down is the third, so 3.00 ft must reach slot 2 as 36
    // inches, while the slope in slot 3 stays.
    Keys("Dx2 R #300 R L");
    EXPECT_FLOAT_EQ(LiveArg(0), 24.0f);
    EXPECT_FLOAT_EQ(LiveArg(2), 36.0f);
    EXPECT_FLOAT_EQ(LiveArg(3), 0.0001f);
}

TEST_F(Flow, TheVelocitySourceOfALevelSensor) {
    Assign(0, SENSOR_ULVEX);
    Device(PD_AREA_VEL_CIRC, {12.0f});
    OpenFlow();
    TScreenView v = Screen();
    ASSERT_NE(v.Row(409), nullptr) << v.text;
    EXPECT_EQ(v.Row(409)->Text(1), "Sensor 1");
    Keys("Dx3 R");
    v = Screen();
    // Two ports: None and the other port.
    EXPECT_EQ(v.Tags(), (std::vector<long>{6, 2}));
    Keys("D R");
    EXPECT_EQ(Screen().Row(409)->Text(1), "Sensor 2");
    // The selection is back on the source line, so R opens the list again and U moves from the
    // other port up to None, stored as 6.
    Keys("R U R");
    // None on a two-port logger hides the line.
    EXPECT_EQ(Screen().Row(409), nullptr);
    Keys("L");
    EXPECT_EQ(TPgmFile::GetPgm()->GetFlowVelSrc(0), 6);
    // Not for an RT5100 or a Kir-Van, nor off the area-velocity method.
    for (SensorTypeT t : {SENSOR_PIREL, SENSOR_KIRVAN}) {
        Assign(0, t);
        // The source is set to 1 again for each sensor: the None stored above would hide the line
        // by itself, and the check would prove nothing about the type.
        PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutFlowVelSrc(0, 1)); });
        OpenFlow();
        EXPECT_EQ(Screen().Row(409), nullptr) << t;
        Keys("L");
    }
}

TEST_F(Flow, AnEditConfirmedAfterTheLockClosedChangesNothing) {
    Device(PD_AREA_VEL_CIRC, {12.0f});
    const std::vector<u8> before = LiveImage();
    OpenFlow();
    Keys("R Dx2");  // Manning chosen, not yet confirmed
    // The password is set only after the choice is made, so the confirming R is the first key to
    // meet the closed lock. The two L keys then close the list and the screen, which would store a
    // changed copy.
    ASSERT_TRUE(genSettingsG.PutUsrPwd(1234));
    TUiState::m_isSecurityUnlocked = 0;
    Keys("R");
    EXPECT_EQ(Screen().SelectedTag(), 233) << "still on the list";
    Keys("L L");
    EXPECT_TRUE(LiveImage() == before);
    (void)genSettingsG.PutUsrPwd(0);
}

// Flow's helpers with an RT5100 assigned to port 1, the sensor this wizard sets up.
class Wizard : public Flow {
protected:
    void ArrangeSensors() override { Assign(0, SENSOR_PIREL); }
    void OpenWizard() { Open(new TUiStatePirelSetup(SENSOR_PORT_1)); }
};

TEST_F(Wizard, ALengthEnteredInFeetStaysTwoFeetAfterGoingBack) {
    Feet();
    OpenWizard();
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Setup Port 1 (RT5100)");
    Keys("R R");  // Normal; Area Velocity
    Keys("D R");  // Rectangular: width, height
    Keys("#200 R");
    // Going back and forward must not convert the width twice. 2.00 ft is held as 24 inches and
    // has to come back as 2.00; a second conversion would show 24.00 or 0.17.
    Keys("L L");  // back to the width, back to the type
    ASSERT_EQ(Screen().SelectedTag(), PD_AREA_VEL_RECT);
    Keys("R");
    v = Screen();
    EXPECT_EQ(v.spin, (Strings{"0", "0", "[2]", ".", "0", "0", "ft"})) << v.text;
    Keys("R");
    EXPECT_EQ(Screen().right, "Finish");
    Keys("#100 R");
    EXPECT_EQ(LiveType(), PD_AREA_VEL_RECT);
    EXPECT_FLOAT_EQ(LiveArg(0), 24.0f);
    EXPECT_FLOAT_EQ(LiveArg(1), 12.0f);
}

TEST_F(Wizard, ATypeWithoutDimensionsStoresAtOnceAndGoesHome) {
    Open(TUiStatePortSettings::CreatePortSettingsMenu(SENSOR_PORT_1));
    // Taken before the wizard opens, so the comparison below proves a return to the same menu
    // object, not to a new one like it.
    TUiState* home = TUiStateMgr::State();
    OpenWizard();
    Keys("R D R");  // Normal; Flume
    // Eleven rows down from the first flume; the check of the tag catches a change in the order of
    // the list.
    Keys("Dx11");
    ASSERT_EQ(Screen().SelectedTag(), PD_FLUME_TRAP_12IN_45DEG);
    Keys("R");
    EXPECT_EQ(LiveType(), PD_FLUME_TRAP_12IN_45DEG);
    EXPECT_EQ(TUiStateMgr::State(), home) << Screen().text;
    EXPECT_EQ(Screen().title, "Setup Port 1 (RT5100)");  // the home gets the wizard's title
}

// The direction is bit 19 of the options word; every other bit stays. All
// five slots are written: the unused ones as loaded.
TEST_F(Wizard, TheDirectionBitAndAllFiveSlots) {
    // Reversed adds 0x00080000, so 0x00012003 becomes 0x00092003. The other set bits are there to
    // show a write that replaces the whole word.
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutPirelOptionsFlag(0, 0x00012003)); });
    // The circular pipe uses slot 0 only. Distinct values in slots 1 to 4 reveal one that is
    // cleared or swapped.
    Device(PD_AREA_VEL_CIRC, {12.0f, 7.5f, 8.5f, 9.5f, 10.5f});
    OpenWizard();
    Keys("D R R R R");  // Reversed; Area Velocity; Circular; 12.00
    EXPECT_EQ(TPgmFile::GetPgm()->GetPirelOptionsFlag(0), 0x00092003u);
    const f32 want[5] = {12.0f, 7.5f, 8.5f, 9.5f, 10.5f};
    for (u32 i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(LiveArg(i), want[i]) << i;
    OpenWizard();
    EXPECT_EQ(Screen().SelectedTag(), 1);
    Keys("U R R R R");
    EXPECT_EQ(TPgmFile::GetPgm()->GetPirelOptionsFlag(0), 0x00012003u);
}

TEST_F(Wizard, ThePowerEquationStoresTheUnitFactorsInSlotsThreeAndFour) {
    // Slots 3 and 4 start at 5, a value that neither unit factor has, so a skipped store is
    // noticed.
    Device(PD_POWER_EQUATION, {1.0f, 1.0f, 0.0f, 5.0f, 5.0f});
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutUnitPref(PARAM_LEVEL, UM_FT)); });
    OpenWizard();
    Keys("R R R");  // Normal; Power equation; its one type
    while (Screen().right == "Next") Keys("R");
    // The loop accepts the coefficients as shown and stops at the first step whose right key is
    // not Next; this key confirms that step.
    Keys("R");
    EXPECT_EQ(LiveType(), PD_POWER_EQUATION);
    EXPECT_NEAR(LiveArg(3), 1.0f / 12.0f, 1e-4);  // one inch in feet
    EXPECT_FLOAT_EQ(LiveArg(4), 1.0f);             // gpm is the flow base
}

TEST_F(Wizard, LeftAtAnyStepTheLiveProgramIsUntouched) {
    Feet();
    Device(PD_MANNING_CIRC, {24.0f, 0, 0, 0.0001f, 0.001f});
    const std::vector<u8> before = LiveImage();
    // Steps: direction, method, type, diameter, slope, roughness.
    for (int depth = 1; depth <= 6; ++depth) {
        OpenWizard();
        // The other direction is picked first, so the wizard's copy differs from the live program
        // and a leak would show in the image.
        Keys("D");
        for (int k = 1; k < depth; ++k) Keys("R");
        // Depth 1 stands on the direction and needs one L; depth 6 is reached by five R and needs
        // six L, one for each step.
        for (int k = 0; k < depth; ++k) Keys("L");
        EXPECT_EQ(Screen().kind, "icon-menu-window") << depth << Screen().text;
        EXPECT_TRUE(LiveImage() == before) << depth;
    }
}

TEST_F(Wizard, TheLastStepReadsNextOnlyWhileTheSensorIsReady) {
    struct CaseT {
        SensorTypeT port1, port2;
        const char* last;
    };
    // Port 2 counts as well: with the same RT5100 on port 1, the last key changes from Next to
    // Finish while port 2 is being identified.
    const CaseT cases[] = {
        {SENSOR_PIREL, SENSOR_NOT_ASSIGNED, "Next"},
        {SENSOR_PIREL, SENSOR_IDENTIFYING, "Finish"},
        {SENSOR_ULVEX, SENSOR_NOT_ASSIGNED, "Finish"},
    };
    for (const CaseT& c : cases) {
        TSensor::SetSensorType(SENSOR_PORT_1, c.port1);
        TSensor::SetSensorType(SENSOR_PORT_2, c.port2);
        OpenWizard();
        // Direction, method and type lead to the diameter, the last step of a circular pipe; four
        // L then leave the wizard.
        Keys("R R R");
        EXPECT_EQ(Screen().right, c.last) << c.port1 << " " << c.port2;
        Keys("L L L L");
    }
}

}  // namespace
