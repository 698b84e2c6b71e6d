/*
 * Drives the Diagnostics menu and the screens below it with key scripts, then checks a snapshot of
 * what is displayed. Rows are compared by tag, which pins both their set and their order. Each
 * fixture picks the sensors or the port model in Arrange, before the first key, because the rows
 * offered depend on them.
 */
#include "Crc.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TSramDriver.h"
#include "TKeyScript.h"
#include "TSensor.h"

namespace {

class Diagnostics : public TKeyScript {
protected:
    void Arrange() override {
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
        TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_DUZ);
    }
};

TEST_F(Diagnostics, TheMenuWithoutTheModuleRowWhileTheModuleIsNotConnected) {
    // The enable flag is stored on purpose: the tags below show that the setting alone does not
    // bring up the module's row.
    ASSERT_TRUE(genSettingsG.PutRT54KEnFlgStat(1));
    Keys(">x6 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Diagnostics");
    EXPECT_EQ(v.Tags(), (std::vector<long>{78, 411, 410, 70, 918, 651, 444}));
    // Status is pushed on the menu, so Back returns to it.
    Keys("R");
    EXPECT_NE(Screen().Row(21), nullptr);
    Keys("L");
    EXPECT_EQ(Screen().title, "Diagnostics");
}

TEST_F(Diagnostics, SensorPortRowsOpenOnlyIdentifiedQueryableSensors) {
    Keys(">x6 R Dx3 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Sensor Ports");
    ASSERT_EQ(v.Tags(), (std::vector<long>{0, 1}));
    // Tags count from zero, so port 1 is tag 0. Port 2 stays listed, but its sensor type leaves
    // the row disabled.
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{0}));
    EXPECT_EQ(v.right, "Next");
    // A port that starts identifying closes every row within a UI tick.
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_IDENTIFYING);
    Keys("~");
    // Port 1 did not change, yet its row closes as well: the enabled tags go from {0} to none
    // without a key press.
    EXPECT_TRUE(Screen().EnabledTags().empty());
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_PH);
    Keys("~ D");
    EXPECT_EQ(Screen().SelectedTag(), 1);
    // Next opens the port's diagnostics; Back returns to the list.
    Keys("R");
    EXPECT_EQ(Screen().text.find("Query Port"), std::string::npos);
    Keys("L");
    EXPECT_EQ(Screen().SelectedTag(), 1);
}

TEST_F(Diagnostics, TheDisplayTestEndsAtTheMainMenu) {
    // Six steps down from the first row, 78, land on the seventh, 444.
    Keys(">x6 R Dx6");
    EXPECT_EQ(Screen().SelectedTag(), 444);
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.kind, "confirmation-window");
    EXPECT_TRUE(v.text.find("Press NEXT to begin") != std::string::npos) << v.text;
    Keys("R");
    EXPECT_EQ(Screen().kind, "base-window");
    // Any key ends the test.
    Keys("U");
    // The test ends on the icon menu, not on the Diagnostics menu it was started from.
    EXPECT_EQ(Screen().kind, "icon-menu-window");
}

TEST_F(Diagnostics, TheKeypadTestEndsOnASecondLeftKey) {
    Keys(">x6 R Dx5 R");
    EXPECT_EQ(Screen().kind, "base-window");
    EXPECT_EQ(Screen().headings, std::vector<std::string>{"Press any key on the keypad"});
    // The screen model names the pressed key as the screen does.
    Keys("U");
    EXPECT_EQ(Screen().headings, (std::vector<std::string>{"Press any key on the keypad", "Key Pressed: Up Arrow"}));
    // The first left key is reported like other keys, so it can be tested too; only the next one
    // leaves.
    Keys("L");
    EXPECT_EQ(Screen().headings.back(), "Key Pressed: Left Soft Key");
    Keys("L");
    EXPECT_EQ(Screen().title, "Diagnostics");
}

}  // namespace

namespace {

class FourPorts : public TKeyScript {
protected:
    void Arrange() override { FourPortModel(); }
};

TEST_F(FourPorts, FourSensorPortRowsAndSixControllerRows) {
    Keys(">x6 R Dx3 R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{0, 1, 2, 3}));
    // M leaves the port list first, so the path to the controller rows starts from a known screen.
    Keys("M S Dx4 R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{75, 76, 811, 812, 77, 765}));
}

}  // namespace
