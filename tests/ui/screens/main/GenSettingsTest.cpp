#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppVersion.h"
#include "ConfigLinks.h"
#include "Crc.h"
#include "TAssertRecorder.h"
#include "TIoCalCheck.h"
#include "TFileHeader.h"
#include "TAboutInfo.h"
#include "TGenSettings.h"
#include "TKeyScript.h"
#include "TLanguageManager.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TNvDriver.h"
#include "TPgmFile.h"
#include "TSramDriver.h"
#include "TTimeDate.h"
#include "TUiFsm.h"
#include "TUiStateSecurity.h"
#include "TUiStateUnitsPref.h"
#include "TUnit.h"

namespace {

// The general settings menu, opened from the main menu as a user does.
class GenSettingsMenu : public TKeyScript {
protected:
    void Arrange() override {
        ASSERT_TRUE(sramG.Init());
        if (m_password != 0) {
            ASSERT_TRUE(genSettingsG.PutUsrPwd(m_password));
        }
    }
    // The main menu keeps its icon after Menu: move only as far as needed.
    void OpenMenu() {
        for (int i = 0; i < 8 && Screen().SelectedIcon() != 7; ++i) Keys(">");
        Keys("R");
        if (m_password != 0) Keys("L");  // Skip: read-only
        ASSERT_EQ(Screen().title, "General Settings");
    }
    // A zone byte as a PC may write it with file 25; whether it was taken.
    bool PcWritesZone(u8 zone) {
        std::vector<u8> img(TGenSettings::kFileWords * 2);
        EXPECT_TRUE(genSettingsG.ReadFile(SLAVE_PORT_RS485, 0, static_cast<u16>(img.size()), img.data()));
        img[69] = zone;
        const u32 body = static_cast<u32>(img.size()) - 1 - TFileHeader::kSize;  // the pad byte is no body
        TFileHeader::Build(img.data(), FILE_GEN_SETTINGS, 1, body,
                           TFileHeader::BodyCrc(&img[TFileHeader::kSize], body));
        TFileHeader::Seal(img.data());
        return genSettingsG.WriteFile(SLAVE_PORT_RS485, 0, TGenSettings::kFileWords, img.data()) &&
               genSettingsG.GetTimeZone() == zone;
    }
    u16 m_password = 0;
};

class LockedGenSettingsMenu : public GenSettingsMenu {
protected:
    void SetUp() override {
        m_password = 1234;
        GenSettingsMenu::SetUp();
    }
};

const std::vector<long> kAllRows = {930, 971, 8, 797, 1269, 218, 444, 445, 446, 646, 693};

TEST_F(GenSettingsMenu, RowsValuesAndBackActingAsMenu) {
    OpenMenu();
    const TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), kAllRows);
    EXPECT_EQ(v.EnabledTags(), kAllRows);
    EXPECT_EQ(v.SelectedTag(), 930);
    EXPECT_EQ(v.Row(445)->Text(0), "Security:");
    EXPECT_EQ(v.Row(445)->Text(1), "Disabled");
    EXPECT_EQ(v.Row(446)->Text(1), "English");
    EXPECT_EQ(v.left, "Back");
    EXPECT_EQ(v.right, "Select");
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window");
    EXPECT_EQ(Screen().SelectedIcon(), 7);
}

TEST_F(LockedGenSettingsMenu, ReadOnlyGreysTheRowsThatChangeData) {
    OpenMenu();
    const TScreenView v = Screen();
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{930, 797, 1269, 218, 444, 445, 446}));
    EXPECT_EQ(v.Row(445)->Text(1), "Enabled");
    // The time zone is still changed while read-only.
    const u32 zone = genSettingsG.GetTimeZone();
    Keys("Dx2 R D R");  // the greyed rows are skipped
    EXPECT_EQ(genSettingsG.GetTimeZone(), zone + 1);
}

// The rows that open other screens reach them through the target table.
TEST_F(GenSettingsMenu, LinkedScreens) {
    const struct {
        const char* keys;
        const char* title;
    } kCases[] = {
        {"D R", "Status Display Setup"}, {"Dx2 R", "Export / Import"}, {"Dx7 R", "Security"},
        {"Dx9 R", "Clear Data"},         {"Dx5 R", "Unit Preferences"}, {"Dx6 R", "Display"},
        {"Dx3 R", "Date and Time"},
    };
    for (const auto& c : kCases) {
        OpenMenu();
        Keys(c.keys);
        EXPECT_EQ(Screen().title, c.title) << c.keys;
        Keys("M");
    }
}

// Set the password from the general settings; the menu greys its rows on
// return, and the next visit asks for it.
TEST_F(GenSettingsMenu, SettingThePasswordGreysTheGuardedRowsAndChangingItKeepsTheLock) {
    OpenMenu();
    Keys("Dx7 R R U R #1234 R #1234 R");
    EXPECT_EQ(Screen().Row(78)->Text(1), "Enabled");
    Keys("L");
    const TScreenView v = Screen();
    EXPECT_EQ(v.title, "General Settings");
    EXPECT_EQ(v.Row(445)->Text(1), "Enabled");
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{930, 797, 1269, 218, 444, 445, 446}));
    EXPECT_EQ(genSettingsG.GetUsrPwd(), 1234);
    // Unlocked, then changed from the same row: the lock stays open.
    Keys("M R #1234 R R");
    EXPECT_EQ(Screen().EnabledTags(), kAllRows);
    Keys("Dx7 R D R #1234 R #4321 R #4321 R");
    EXPECT_EQ(Screen().title, "Security");
    EXPECT_EQ(genSettingsG.GetUsrPwd(), 4321);
    EXPECT_TRUE(TUiState::IsSecurityUnlocked());
}

TEST_F(GenSettingsMenu, ALanguageChangeRelabelsTheMenu) {
    OpenMenu();
    Keys("Dx8 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Language");
    EXPECT_EQ(v.rows.size(), 6u);
    EXPECT_EQ(v.SelectedTag(), 0);
    // The list's own prompts.
    EXPECT_EQ(v.left, "Back");
    EXPECT_EQ(v.right, "Select");
    Keys("D R");
    v = Screen();
    EXPECT_EQ(v.title, "Param\xC3\xA8tres g\xC3\xA9n\xC3\xA9raux");
    EXPECT_EQ(v.Row(446)->Text(0), "Langue:");
    EXPECT_EQ(v.Row(446)->Text(1), "Fran\xC3\xA7" "ais");
    EXPECT_EQ(v.Row(930)->Text(0), "\xC3\x80 propos");
    EXPECT_EQ(v.SelectedTag(), 446);
    EXPECT_EQ(genSettingsG.GetLanguageID(), 1);
    // Back without accepting changes nothing.
    Keys("R U L");
    EXPECT_EQ(genSettingsG.GetLanguageID(), 1);
}

TEST_F(GenSettingsMenu, TimeZoneListSelectsTheStoredZoneOrTheDefault) {
    const struct {
        u32 stored;
        long selected;
    } kCases[] = {{0, 1185}, {83, 1268}, {20, 1205}, {84, 1205}, {250, 1205}};
    for (const auto& c : kCases) {
        // A zone outside the table is refused: zone 20 stays.
        EXPECT_EQ(PcWritesZone(static_cast<u8>(c.stored)), c.stored < 84) << c.stored;
        OpenMenu();
        Keys("Dx4 R");
        const TScreenView v = Screen();
        EXPECT_EQ(v.rows.size(), 84u);
        EXPECT_EQ(v.SelectedTag(), c.selected) << c.stored;
        EXPECT_EQ(v.left, "Back");
        EXPECT_EQ(v.right, "Select");
        EXPECT_EQ(v.Row(1185)->Text(0), "(GMT-12:00) Int. Dt. Line West");
        Keys("M");
    }
    OpenMenu();
    Keys("Dx4 R D R");
    EXPECT_EQ(genSettingsG.GetTimeZone(), 21u);  // the row after zone 20
    EXPECT_EQ(Screen().title, "General Settings");
}

// Every zone row of every language starts with the offset that the zone sets
// and names the zone after it, each name once within its language.
TEST_F(GenSettingsMenu, EveryTimeZoneRowNamesItsZoneAfterTheOffsetItSets) {
    std::vector<std::wstring> languages;
    lngMgrG.Languages(languages);
    ASSERT_EQ(languages.size(), 6u);
    for (unsigned char ix = 0; ix < languages.size(); ++ix) {
        lngMgrG.LanguageIx(ix);
        std::vector<std::string> names;
        for (unsigned z = 0; z < TIME_ZONE_COUNT; ++z) {
            const std::string row = TLanguageManager::UTF8Convert(
                lngMgrG.String(static_cast<ELngMess>(1185 + z), TLanguageManager::ALL_LINES, 0));
            const s32 secs = Timezone_Offset[z];
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "(GMT%c%02d:%02d) ", secs < 0 ? '-' : '+', std::abs(secs) / 3600,
                          std::abs(secs) % 3600 / 60);
            ASSERT_EQ(row.compare(0, std::strlen(prefix), prefix), 0) << row << " zone " << z << " language " << +ix;
            const std::string name = row.substr(std::strlen(prefix));
            EXPECT_GT(name.size(), 2u) << row << " language " << +ix;
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << row << " language " << +ix;
            names.push_back(name);
        }
    }
    lngMgrG.LanguageIx(0);
}

// A unit with its manufacturing settings written by a PC.
class AboutSummary : public GenSettingsMenu {
protected:
    void Arrange() override {
        GenSettingsMenu::Arrange();
        TMfgSettings::TMfgSettingsFile f;
        TMfgSettings::BuildDefaults(f);
        for (int i = 0; i < 6; ++i) f.bytes[18 + i] = 0;
        f.bytes[18 + 5] = 0x0A;
        f.bytes[18 + 0] = 0xFF;
        f.bytes[24] = 1;  // advanced
        f.bytes[25] = 0;  // DC
        TLeBytes::PutU16(&f.bytes[10], Crc(0xFFFF, &f.bytes[14], 38));
        TLeBytes::PutU16(&f.bytes[12], Crc(0xFFFF, &f.bytes[0], 12));
        ASSERT_TRUE(mfgSettingsG.WriteFile(SLAVE_PORT_RS485, 0, TMfgSettings::kFileWords, f.bytes));
    }
    std::vector<std::string> Pairs() {
        OpenMenu();
        Keys("R");
        TScreenView v = Screen();
        EXPECT_EQ(v.title, "About");
        EXPECT_EQ(v.right, "");
        return v.headings;
    }
};

TEST_F(AboutSummary, FixedPositionsOfTheBoardsTexts) {
    m_board.WriteFile("/board/uname", "release=4.14.98-zpk\nversion=#1 PREEMPT Tue Aug 14 10:20:30 MDT 2018\n");
    m_board.WriteFile("/board/netif", "lo 127.0.0.1\neth0 192.168.10.7\nwlan0 10.0.0.2\neth1 10.1.2.3\n");
    const std::vector<std::string> p = Pairs();
    ASSERT_EQ(p.size(), 24u) << ::testing::PrintToString(p);
    const std::vector<std::string> want = {
        "Model Name:", "QM4820",      "Model Type:",   "Advanced",     "Power Option:",  "DC",
        "S/N:",        "0A00000000FF", "Firmware:",    "1.30",         "Firmware Build:", appBuildDateG,
        "Boot:",       "2016.03",     "Boot Build:",   "Aug 14 2018",  "Kernel:",        "4.14.9",
        "Kernel Build:", "Aug 14 2018", "IP4 Address:", "192.168.10.7", "IP4 Address:",   "10.1.2.3"};
    EXPECT_EQ(p, want);
}

TEST_F(AboutSummary, MissingTextsLeaveValuesEmptyAndNoAddressEndsAfterTheKernel) {
    m_board.WriteFile("/board/uname", "release=5.1\nversion=#2 SMP Tue Aug 14 10:20:30 UTC 2018\n");
    m_board.WriteFile("/board/fw_env", "bootcount=0\n");  // no "ver"
    const std::vector<std::string> p = Pairs();
    ASSERT_EQ(p.size(), 20u) << ::testing::PrintToString(p);
    EXPECT_EQ(p[17], "5.1");
    EXPECT_EQ(p[18], "Kernel Build:");
    EXPECT_EQ(p[19], "");  // no "PREEMPT": nothing, not a wrapped position
}

// Commands that cannot be started and an unreadable interface list leave
// the values empty; nothing asserts.
TEST_F(AboutSummary, FailedCommandsAndInterfaceListGiveEmptyValues) {
    m_board.WriteFile("/board/netif", "eth0 192.168.10.7\n");
    m_board.WriteFile("/board/faults", "shell:popen\nnetif:getifaddrs\n");
    const std::vector<std::string> p = Pairs();
    ASSERT_EQ(p.size(), 20u) << ::testing::PrintToString(p);
    for (size_t i : {13u, 15u, 17u, 19u}) EXPECT_EQ(p[i], "") << p[i - 1];
    EXPECT_EQ(TUiFsm::IsRunning(), true);
}

TEST(AboutInfo, ExtractionsAreBounded) {
    const struct {
        std::string (*take)(const std::string&);
        const char* line;
        const char* want;
    } kCases[] = {
        {&TAboutInfo::KernelBuild, "#1 PREEMPT Tue Aug 14 10:20:30 MDT 2018", "Aug 14 2018"},
        {&TAboutInfo::KernelBuild, "#12 PREEMPT Mon Jan 5 01:02:03 MST 2020", "Jan 5 0 2020"},
        {&TAboutInfo::KernelBuild, "#1 SMP Tue Aug 14 10:20:30 MDT 2018", ""},
        {&TAboutInfo::KernelBuild, "#1 PREEMPT", " "},
        {&TAboutInfo::KernelBuild, "", ""},
        {&TAboutInfo::BootVersion, "ver=Loader 2016.03 (Aug 14 2018 - 10:20:30)", "2016.03"},
        {&TAboutInfo::BootVersion, "ver=short", ""},
        {&TAboutInfo::BootBuild, "ver=Loader 2016.03 (Aug 14 2018 - 10:20:30)", "Aug 14 2018"},
        {&TAboutInfo::BootBuild, "ver=Loader 2016.03 (Aug", "Aug"},
        {&TAboutInfo::BootBuild, "## Error: \"ver\" not defined", ""},
        {&TAboutInfo::KernelRelease, "4.1", "4.1"},
    };
    for (const auto& c : kCases) EXPECT_EQ(c.take(c.line), c.want) << c.line;
}

TEST(AboutInfo, TheLastLineReadIsKept) {
    EXPECT_EQ(TAboutInfo::LastLineOf("first\nsecond\n"), "second");
    EXPECT_EQ(TAboutInfo::LastLineOf(""), "");
    // A line longer than one read comes in pieces: the last piece stays.
    const std::string longLine(130, 'x');
    EXPECT_EQ(TAboutInfo::LastLineOf(longLine + "\n"), "xxxx");
}

TEST_F(GenSettingsMenu, RestoreNoChangesNothingYesMarksAFirstStartAndReboots) {
    u8 marker[3] = {};
    OpenMenu();
    Keys("Dx10 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Restore Factory Defaults");
    EXPECT_EQ(v.left, "No");
    EXPECT_EQ(v.right, "Yes");
    EXPECT_EQ(v.headings.back(), "Do you want to continue?");
    Keys("L");
    EXPECT_EQ(Screen().title, "General Settings");
    ASSERT_TRUE(nvG.GetMemoryKey(TNvDriver::NV_FIRST_START_MARKER, marker, 3));
    EXPECT_EQ(std::string(marker, marker + 3), std::string(3, '\0'));  // as the harness started

    Keys("R R");
    ASSERT_TRUE(nvG.GetMemoryKey(TNvDriver::NV_FIRST_START_MARKER, marker, 3));
    EXPECT_EQ(std::string(marker, marker + 3), "ZYX");
    EXPECT_TRUE(Screen().dynamicTitle);
    EXPECT_NE(m_rec.FindText(L"Restoring and Rebooting"), nullptr);
    const size_t beeps = Beeps();
    Keys("M S");
    EXPECT_EQ(Beeps(), beeps + 2);
    EXPECT_TRUE(Screen().dynamicTitle);
    // The UI says goodbye for 6 more ticks (the keys took some), then stops
    // for the reboot.
    EXPECT_TRUE(TUiFsm::IsRunning());
    unsigned ticks = 0;
    while (TUiFsm::IsRunning() && ticks < 10) {
        UiTicks(1);
        ++ticks;
    }
    EXPECT_FALSE(TUiFsm::IsRunning());
    EXPECT_LE(ticks, TUiFsm::kRebootUiTicks);
}

TEST_F(GenSettingsMenu, UnitSystemResetsThePreferencesOnlyWhenItChanges) {
    ASSERT_EQ(TPgmFile::GetPgm()->GetUnitSystem(), UNIT_SYS_US);
    OpenMenu();
    Keys("Dx5 R");
    EXPECT_EQ(Screen().Row(800)->Text(1), "US Customary");
    // A unit of its own first: accepting the same system keeps it.
    Keys("D R R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Select Units: Level");
    // The list's own prompts.
    EXPECT_EQ(v.left, "Back");
    EXPECT_EQ(v.right, "Select");
    const UmT chosen = static_cast<UmT>(v.Tags().at(1));
    Keys("D R");
    v = Screen();
    EXPECT_EQ(v.title, "Select Units");
    EXPECT_EQ(v.SelectedTag(), 0);
    EXPECT_EQ(TPgmFile::GetPgm()->GetUnitPref(PARAM_LEVEL), chosen);
    Keys("L U R R");
    EXPECT_EQ(TPgmFile::GetPgm()->GetUnitPref(PARAM_LEVEL), chosen);
    // Metric: every preference its metric default.
    Keys("R D R");
    EXPECT_EQ(Screen().Row(800)->Text(1), "Metric");
    TPgmSettings metric(0);
    metric.RestoreUnits(UNIT_SYS_METRIC);
    EXPECT_EQ(TPgmFile::GetPgm()->GetUnitSystem(), UNIT_SYS_METRIC);
    for (const auto& p : TUiStateUnitsPref::m_paramList) {
        EXPECT_EQ(TPgmFile::GetPgm()->GetUnitPref(p.param), metric.GetUnitPref(p.param)) << p.param;
    }
}

// The program's check follows the I/O module's calibration: with a module
// whose calibration leaves the live program invalid, a new unit system is
// not stored and the screen says so.
TEST_F(GenSettingsMenu, ARefusedUnitSystemShowsSettingFailedAndChangesNothing) {
    TPgmSettings calibrated(0);
    TPgmFile::CopyPgm(&calibrated);
    ASSERT_TRUE(calibrated.PutAOChanMeasuredLow(1, 4.0f));
    ASSERT_TRUE(calibrated.PutAOChanMeasuredHigh(1, 20.0f));
    ASSERT_TRUE(TPgmFile::SetPgm(&calibrated));
    // 23 mA needs 4600 counts at gain 200.
    struct TSteepModule : IAoMfgCal {
        bool GetAOMfgCal(u8 board, u32, f32& gain, f32& offset) override {
            gain = board == TIoCalCheck::BOARD_MODULE ? 200.0f : 1.0f;
            offset = 0.0f;
            return true;
        }
    } module;
    aoMfgCalLinkG.Wire(&module);
    const size_t asserts = TAssertRecorder::Count();
    OpenMenu();
    Keys("Dx5 R");
    ASSERT_EQ(Screen().title, "Unit Preferences");
    Keys("R D R");
    EXPECT_NE(Screen().text.find("Setting failed"), std::string::npos) << Screen().text;
    EXPECT_EQ(TPgmFile::GetPgm()->GetUnitSystem(), UNIT_SYS_US);
    Keys("R");
    EXPECT_EQ(Screen().title, "Unit Preferences");
    EXPECT_EQ(Screen().Row(800)->Text(1), "US Customary");
    aoMfgCalLinkG.WireStandIn();
    TPgmFile::GetPgm()->RestoreDefaults();
    EXPECT_EQ(asserts, TAssertRecorder::Count());
}

TEST_F(LockedGenSettingsMenu, UnitListsAcceptWhileReadOnly) {
    OpenMenu();
    Keys("Dx3 R D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(v.Row(9)->Text(0), "Rain:");
    Keys("R");
    v = Screen();
    EXPECT_EQ(v.title, "Select Units: Level");
    ASSERT_GE(v.rows.size(), 2u);
    const long second = v.Tags().at(1);
    Keys("D R");
    v = Screen();
    EXPECT_EQ(v.SelectedTag(), 0);
    EXPECT_EQ(static_cast<long>(TPgmFile::GetPgm()->GetUnitPref(PARAM_LEVEL)), second);
}

class DateTimeScreen : public GenSettingsMenu {
protected:
    // The user time offset where the calendar keeps it (SRAM block 22).
    s32 Offset() { return TTimeDate::GetSramOffsetTime(); }
};

TEST_F(DateTimeScreen, OnlyAnEnteredTimeMovesTheOffsetAndTheClockStays) {
    const s32 offset = Offset();
    const u32 clock = TTimeDate::GetSecondsSince2K();
    OpenMenu();
    Keys("Dx3 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Date and Time");
    EXPECT_EQ(v.headings, (std::vector<std::string>{"Format:", "Date:", "Time:"}));
    // Only the format, after the screen was open for ten minutes.
    Keys("U +600s R");
    EXPECT_EQ(genSettingsG.GetTimeDateFormat(), MMDDYY_24H);
    EXPECT_EQ(Offset(), offset);
    // Cancel keeps both.
    Keys("R D L");
    EXPECT_EQ(genSettingsG.GetTimeDateFormat(), MMDDYY_24H);
    EXPECT_EQ(Offset(), offset);
    // An entered hour: one hour more on the shown time.
    Keys("R > > > > U");  // format, month, day, year, hour
    Keys("R");
    EXPECT_NEAR(Offset() - offset, 3600, 60);
    EXPECT_NEAR(static_cast<double>(TTimeDate::GetSecondsSince2K()), static_cast<double>(clock + 600), 2.0);
}

TEST_F(GenSettingsMenu, BrightnessStopsAtItsLimitsAndCancelChangesNothing) {
    ASSERT_TRUE(genSettingsG.PutBkltLevel(static_cast<TLcdDriver::BkLtT>(50)));
    UiTicks(1);
    const u32 duty = BacklightDuty();
    OpenMenu();
    Keys("Dx6 R");
    EXPECT_EQ(Screen().Row(665)->Text(1), "50%");
    const size_t beeps = Beeps();
    Keys("R <x4");
    EXPECT_EQ(Beeps(), beeps);
    Keys("<");
    EXPECT_EQ(Beeps(), beeps + 1);
    // The editor never moves the backlight; Cancel stores nothing.
    EXPECT_EQ(BacklightDuty(), duty);
    Keys("L");
    EXPECT_EQ(genSettingsG.GetBkltLevel(), 50u);
    EXPECT_EQ(Screen().Row(665)->Text(1), "50%");
    EXPECT_EQ(BacklightDuty(), duty);
    Keys("R >x5");
    EXPECT_EQ(Beeps(), beeps + 1);
    Keys(">");
    EXPECT_EQ(Beeps(), beeps + 2);
    Keys("R");
    EXPECT_EQ(genSettingsG.GetBkltLevel(), 100u);
    EXPECT_EQ(Screen().Row(665)->Text(1), "100%");
    // The UI object lights the stored level on the settings' change signal.
    EXPECT_EQ(BacklightDuty(), duty * 2);
}

}  // namespace
