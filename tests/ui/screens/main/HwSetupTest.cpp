// Hardware Setup: its rows under the lock, the site id and location rows
// and editors, and "Back" to the main menu.
#include <string>
#include <vector>

#include "TGenSettings.h"
#include "TKeyScript.h"
#include "TSettingsFile25.h"
#include "TUiStateHwSetup.h"
#include "TUiTargets.h"

namespace {

// Runs the Hardware Setup screen by key strings and compares the shown rows and, for the two text
// editors, the raw bytes held by genSettingsG. Default settings are restored before each test, so
// texts stored by one test do not reach the next. m_password picks the lock: 0 leaves the unit
// open, another value is stored as the user password.
class HwSetup : public TKeyScript {
protected:
    void Arrange() override {
        // The image as on a new unit, sealed like the file.
        genSettingsG.RestoreDefaults();
        if (m_password != 0) {
            ASSERT_TRUE(genSettingsG.PutUsrPwd(m_password));
        }
    }
    // Gives the fixed-length form of a text: copying stops at its end or at length, and the rest
    // stays 0. "SITE7" with 16 becomes five letters and eleven zero bytes; a text that fills the
    // length has no terminator.
    static std::vector<u8> Bytes(const char* text, u32 length) {
        std::vector<u8> b(length, 0);
        for (u32 i = 0; i < length && text[i] != 0; ++i) b[i] = static_cast<u8>(text[i]);
        return b;
    }
    static std::vector<u8> SiteId() {
        std::vector<u8> b(TUiStateHwSetup::kSiteIdLen);
        genSettingsG.GetSiteId(b.data());
        return b;
    }
    static std::vector<u8> Location() {
        std::vector<u8> b(TUiStateHwSetup::kLocationLen);
        genSettingsG.GetLocation(b.data());
        return b;
    }
    u16 m_password = 0;
};

class HwSetupLocked : public HwSetup {
protected:
    // The password must be set before the base SetUp, since Arrange reads it to decide whether to
    // store one.
    void SetUp() override {
        m_password = 1234;
        HwSetup::SetUp();
    }
};

TEST_F(HwSetup, OpensFromTheMainMenuWithEveryRowAndBackGoesToTheMainMenu) {
    Keys("D > R");
    const TScreenView v = Screen();
    EXPECT_EQ(v.title, "Hardware Setup");
    EXPECT_EQ(v.Tags(), (std::vector<long>{664, 917, 915, 916, 913, 74, 1140}));
    EXPECT_EQ(v.EnabledTags(), v.Tags());
    EXPECT_EQ(v.SelectedTag(), 664);
    EXPECT_EQ(v.right, "Select");
    // Each entry row opens its own screen, and comes back.
    const struct {
        const char* keys;
        const char* title;
    } rows[] = {{"R", "Sensor Setup"}, {"D R", "Totalizers"}, {"Dx3 R", "Flow Pacing Setup"},
                {"Dx4 R", "Communication Setup"}};
    Keys("L");
    for (const auto& r : rows) {
        // A fresh screen starts on row 664, so the downs count from there: "Dx3 R" opens the
        // fourth row, 916.
        Open(new TUiStateHwSetup());
        Keys(r.keys);
        EXPECT_EQ(Screen().title, r.title) << r.keys;
        Keys("L");
        ASSERT_EQ(Screen().title, "Hardware Setup") << r.keys;
        Keys("L");
    }
    // "Back" is the Menu key: the main menu, also over another screen.
    EXPECT_EQ(Screen().kind, "icon-menu-window");
    // Clear Data lies beneath here, so a Back of just one level would show it instead of the main
    // menu.
    Open(TUiTargets::Create(TARGET_CLEAR_DATA));
    Open(new TUiStateHwSetup());
    Keys("L");
    EXPECT_EQ(Screen().kind, "icon-menu-window");
}

TEST_F(HwSetupLocked, ReadOnlyGreysEveryRowAndHidesSelect) {
    Open(new TUiStateHwSetup());
    const TScreenView v = Screen();
    EXPECT_EQ(v.rows.size(), 7u);
    EXPECT_TRUE(v.EnabledTags().empty());
    EXPECT_EQ(v.right, "");
    // With all rows greyed, Select has nothing to open: the key gives one beep and the screen
    // stays.
    const size_t beeps = Beeps();
    Keys("R");
    EXPECT_EQ(Screen().title, "Hardware Setup");
    EXPECT_EQ(Beeps(), beeps + 1);
}

// The location row shows at most 14 characters and ends with "..." even when the text is short or
// empty; the site id row shows all 16.
TEST_F(HwSetup, RowsShowTheStoredTextsSkippingZeroBytes) {
    const struct {
        const char* site;
        const char* location;
        std::string siteShown, locationShown;
    } cases[] = {
        {"SITE7", "abc", "SITE7", "abc..."},
        {"", "", "", "..."},
        {"ABCDEFGHIJKLMNOP", "0123456789abcdefghijklmnopqrst", "ABCDEFGHIJKLMNOP", "0123456789abcd..."},
    };
    for (const auto& c : cases) {
        std::vector<u8> site = Bytes(c.site, 16), location = Bytes(c.location, 30);
        ASSERT_TRUE(genSettingsG.PutSiteId(site.data()));
        ASSERT_TRUE(genSettingsG.PutLocationID(location.data()));
        Open(new TUiStateHwSetup());
        const TScreenView v = Screen();
        EXPECT_EQ(v.Row(74)->Text(1), c.siteShown) << c.site;
        EXPECT_EQ(v.Row(1140)->Text(1), c.locationShown) << c.location;
        Keys("L");
    }
}

TEST_F(HwSetup, TheSiteIdEditorStoresTheTrimmedTextZeroPadded) {
    std::vector<u8> site = Bytes("SITE7", 16);
    ASSERT_TRUE(genSettingsG.PutSiteId(site.data()));
    // The site id is the sixth row, so five downs reach it.
    Keys("D > R Dx5 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Site ID");
    EXPECT_EQ(v.left, "Cancel");
    EXPECT_EQ(v.right, "OK");
    // A seventh letter after the five, then OK.
    Keys(">x5 U R");
    v = Screen();
    EXPECT_EQ(v.title, "Hardware Setup");
    EXPECT_EQ(v.SelectedTag(), 74);
    EXPECT_EQ(v.Row(74)->Text(1), "SITE7A");
    // The blanks after the last letter are stored as zeros, not as spaces: six letters, then ten
    // zero bytes.
    EXPECT_EQ(SiteId(), Bytes("SITE7A", 16));
    // Cancel changes nothing.
    Keys("R U L");
    // Up had altered the first letter in the editor only; Cancel drops that edit.
    EXPECT_EQ(SiteId(), Bytes("SITE7A", 16));
}

TEST_F(HwSetup, AllBlanksStoreSixteenZeroBytes) {
    std::vector<u8> site = Bytes("AB", 16);
    ASSERT_TRUE(genSettingsG.PutSiteId(site.data()));
    Open(new TUiStateHwSetup());
    // The blank comes just before "A" in the spinner: one down clears the "A", two downs clear the
    // "B".
    Keys("Dx5 R D > Dx2 R");
    EXPECT_EQ(SiteId(), std::vector<u8>(16, 0));
    EXPECT_EQ(Screen().Row(74)->Text(1), "");
}

// A PC may write any bytes: those the editor cannot show start as blanks in
// their own places, so the rest stays where it was.
TEST_F(HwSetup, StoredBytesTheSpinnerDoesNotOfferStartAsBlanks) {
    // The write goes past the editor, so bytes outside its character set can be stored.
    ASSERT_TRUE(PcWritesFile25(375, {'A', 'b', 0xE9, '-', 'Z', 0x01, '9'}));
    Open(new TUiStateHwSetup());
    Keys("Dx6 R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Location");
    ASSERT_GE(v.spin.size(), 8u);
    EXPECT_EQ((std::vector<std::string>(v.spin.begin(), v.spin.begin() + 8)),
              (std::vector<std::string>{"[A]", "b", " ", " ", "Z", " ", "9", " "}));
    Keys("R");
    // OK without an edit still rewrites the text: the three bytes that could not be shown become
    // spaces, while the unused end stays zero.
    EXPECT_EQ(Location(), Bytes("Ab  Z 9", 30));
    EXPECT_EQ(Screen().Row(1140)->Text(1), "Ab  Z 9...");
}

}  // namespace
