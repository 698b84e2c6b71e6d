// Communication Setup: the RS-485 list rebuilt with the stored values after
// each editor, the address range, the refusal during a transmission and a
// stored parity outside the list.
#include <memory>
#include <string>
#include <vector>

#include "TGenSettings.h"
#include "TKeyScript.h"
#include "TSerialProbe.h"
#include "TSettingsFile25.h"
#include "TUiStateCommSetup.h"

namespace {

class CommSetup : public TKeyScript {
protected:
    // Runs inside the base SetUp, so a derived fixture must set m_password before calling SetUp;
    // zero leaves the unit without a user password.
    void Arrange() override {
        // The image as on a new unit, sealed like the file.
        genSettingsG.RestoreDefaults();
        m_slave = std::make_unique<TSerialProbe>();
        if (m_password != 0) {
            ASSERT_TRUE(genSettingsG.PutUsrPwd(m_password));
        }
    }
    void TearDown() override {
        // The probe goes before the base fixture is torn down, the reverse of the order in which
        // they were set up.
        m_slave.reset();
        TKeyScript::TearDown();
    }
    // Menu, then the RS-485 list.
    void OpenList() {
        Open(new TUiStateCommSetup());
        Keys("R");
        ASSERT_EQ(Screen().title, "Local Settings");
    }
    u16 m_password = 0;
    std::unique_ptr<TSerialProbe> m_slave;
};

TEST_F(CommSetup, AddressTwoToThreeFromHardwareSetup) {
    ASSERT_TRUE(genSettingsG.PutModbusAddr(2));
    Keys("D > R Dx4 R");
    // The script walks in from the main menu, where "Dx4" is four Down presses; a menu with the
    // single row 968 comes before the list itself.
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Communication Setup");
    EXPECT_EQ(v.Tags(), std::vector<long>{968});
    Keys("R");
    v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{983, 84, 85, 86}));
    EXPECT_EQ(v.SelectedTag(), 84);
    EXPECT_EQ(v.Row(983)->Text(1), "RTU");
    EXPECT_EQ(v.Row(84)->Text(1), "2");
    EXPECT_EQ(v.Row(85)->Text(1), std::to_string(genSettingsG.GetRS485Baud()));
    // The units digit is the active field.
    Keys("R U R");
    // The first R opened the editor, U turned 2 into 3 and the last R stored it. The list is then
    // built anew, with the selection still on the address row.
    v = Screen();
    EXPECT_EQ(genSettingsG.GetModbusAddr(), 3);
    EXPECT_EQ(v.title, "Local Settings");
    EXPECT_EQ(v.SelectedTag(), 84);
    EXPECT_EQ(v.Row(84)->Text(1), "3");
}

TEST_F(CommSetup, TheAddressEditorRefusesZeroAnd248) {
    ASSERT_TRUE(genSettingsG.PutModbusAddr(5));
    OpenList();
    for (const char* digits : {"000", "248"}) {
        // The cursor starts on the units digit, so two steps left reach the hundreds and the three
        // typed digits replace the whole field.
        Keys("R <x2");
        Keys(std::string("#") + digits);
        Keys("R");
        // A refused value keeps the editor open and the stored 5 untouched; L then leaves without
        // storing, which the row text confirms.
        EXPECT_EQ(Screen().title, "Modbus Address") << digits;
        EXPECT_EQ(genSettingsG.GetModbusAddr(), 5) << digits;
        Keys("L");
        EXPECT_EQ(Screen().Row(84)->Text(1), "5");
    }
    // 247 is the highest address taken, one below the refused 248.
    Keys("R <x2 #247 R");
    EXPECT_EQ(genSettingsG.GetModbusAddr(), 247);
}

TEST_F(CommSetup, BaudAndParityComeBackOnTheirRowsWithTheNewValue) {
    OpenList();
    Keys("D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Baud Rate");
    EXPECT_EQ(v.Tags(), (std::vector<long>{9600, 19200, 38400, 57600, 115200}));
    ASSERT_NE(v.Row(genSettingsG.GetRS485Baud()), nullptr);
    EXPECT_TRUE(v.Row(genSettingsG.GetRS485Baud())->checked);
    // Four steps up span the five rates, so 9600 is reached even when the selection starts on
    // 115200.
    Keys("Ux4 R");
    v = Screen();
    EXPECT_EQ(genSettingsG.GetRS485Baud(), 9600u);
    EXPECT_EQ(v.SelectedTag(), 85);
    EXPECT_EQ(v.Row(85)->Text(1), "9600");
    Keys("D R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{0, 1, 2}));
    Keys("D R");
    v = Screen();
    EXPECT_EQ(v.SelectedTag(), 86);
    const std::vector<std::string> parities{"None", "Even", "Odd"};
    // The stored parity indexes the names, so 1 must read "Even"; at() throws for a value above 2
    // instead of reading past the vector.
    EXPECT_EQ(v.Row(86)->Text(1), parities.at(genSettingsG.GetRS485Parity()));
    // The protocol editor changes nothing.
    Keys("Ux3 R R");
    EXPECT_EQ(Screen().SelectedTag(), 983);
    EXPECT_EQ(genSettingsG.GetRS485Baud(), 9600u);
}

TEST_F(CommSetup, DuringATransmissionEveryRowIsRefusedWithANotice) {
    OpenList();
    const u32 baud = genSettingsG.GetRS485Baud();
    m_slave->Transmitting(true);
    for (long tag : {983L, 84L, 85L, 86L}) {
        // Goes back towards the top, then steps down until the wanted row is selected. The loop
        // relies on each tag being present in the list.
        Keys("Ux3");
        while (Screen().SelectedTag() != tag) Keys("D");
        Keys("R");
        const TScreenView v = Screen();
        EXPECT_EQ(v.kind, "summary-window") << tag;
        EXPECT_EQ(v.title, "RS485") << tag;
        EXPECT_NE(v.text.find("RS485 Settings Failed"), std::string::npos) << tag;
        EXPECT_EQ(v.left, "") << tag;
        EXPECT_EQ(v.right, "OK") << tag;
        Keys("R");
        EXPECT_EQ(Screen().title, "Local Settings") << tag;
        EXPECT_EQ(Screen().SelectedTag(), tag);
    }
    // None of the four refused attempts may have reached the settings. The selection is still on
    // row 86, so once the transmission ends the same key opens the parity editor.
    EXPECT_EQ(genSettingsG.GetRS485Baud(), baud);
    m_slave->Transmitting(false);
    Keys("R");
    EXPECT_EQ(Screen().title, "Parity");
}

// A parity outside the list from a PC is refused whole: the list keeps
// the stored one, and a parity the list offers is taken.
TEST_F(CommSetup, AParityOutsideTheListFromAPcIsRefused) {
    EXPECT_FALSE(PcWritesFile25(45, {7}));
    EXPECT_EQ(genSettingsG.GetRS485Parity(), 0);
    OpenList();
    EXPECT_EQ(Screen().Row(86)->Text(1), "None");
    // The same write with 1 instead of 7 is accepted, which shows that the value caused the
    // refusal and not the place written.
    EXPECT_TRUE(PcWritesFile25(45, {1}));
    EXPECT_EQ(genSettingsG.GetRS485Parity(), 1);
}

class CommSetupLocked : public CommSetup {
protected:
    void SetUp() override {
        // Must precede the base SetUp, which stores the password through Arrange; set later, it
        // would leave the unit unlocked.
        m_password = 1234;
        CommSetup::SetUp();
    }
};

TEST_F(CommSetupLocked, TheRowIsGreyedAndTheListHidesSelectOnceTheLockCloses) {
    Open(new TUiStateCommSetup());
    // With a password stored and the lock still closed, the menu offers no row that can be opened.
    EXPECT_TRUE(Screen().EnabledTags().empty());
    Keys("M");
    TUiState::m_isSecurityUnlocked = 1;
    OpenList();
    EXPECT_EQ(Screen().right, "Select");
    // Closed while the list is up: hidden from the next rebuild on.
    TUiState::m_isSecurityUnlocked = 0;
    // R still opens an editor because this list was built while unlocked. L returns from it and
    // rebuilds the list, which now finds the lock closed and drops the Select label.
    Keys("R L");
    EXPECT_EQ(Screen().title, "Local Settings");
    EXPECT_EQ(Screen().right, "");
    // The hidden key must also be dead: R leaves the list where it is.
    Keys("R");
    EXPECT_EQ(Screen().title, "Local Settings");
}

}  // namespace
