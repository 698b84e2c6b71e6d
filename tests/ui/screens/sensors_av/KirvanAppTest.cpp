/*
 * Checks the Advanced Settings menu of port 1: its rows, the limits its editors enforce and the
 * form in which values are stored. Tests set the program before OpenMenu, edit by row tag, and
 * leave with L before they read the live bytes.
 */
#include "TAvFixture.h"
#include "TPgmFile.h"

namespace {

class KirvanApp : public TAvFixture {
protected:
    void OpenMenu() {
        OpenEntry(0, 222);
        ASSERT_EQ(Screen().title, "Advanced Settings");
    }
};

TEST_F(KirvanApp, RowsShowTheCopyNohWithoutColon) {
    PcWrites([](TPgmSettings& p) { p.PutKirVanVelFilterSize(0, 0); });
    OpenMenu();
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{847, 848, 849, 850, 851, 416, 892, 893, 852, 853}));
    EXPECT_EQ(v.Row(892)->Text(0), "NOH");
    EXPECT_EQ(v.Row(893)->Text(0), "NOL:");
    EXPECT_EQ(v.Row(848)->Text(1), "20.00 fps");
    EXPECT_EQ(v.Row(852)->Text(1), "None");
}

// Each pair bounds the other member's editor by its stored value.
TEST_F(KirvanApp, ThePairsBoundEachOther) {
    // With 0.06 and 5.00 stored, a minimum of 6.00 is refused with error 31 and a maximum of 0.05
    // with error 30, while a maximum of 10.00 passes.
    PcWrites([](TPgmSettings& p) {
        p.PutKirVanMaxFFTLimit(0, 5.0f);
        p.PutKirVanMinFFTLimit(0, 0.06f);
    });
    OpenMenu();
    Select(847);
    Keys("#600 R");
    EXPECT_TRUE(ShowsError(31)) << std::string(Error().begin(), Error().end());
    EXPECT_EQ(Screen().title, "Min FFT Limit");
    Keys("L");
    Select(848);
    Keys("#005 R");
    EXPECT_TRUE(ShowsError(30));
    Keys("<x3 #1000 R");
    EXPECT_EQ(Screen().title, "Advanced Settings");
    Keys("L");
    EXPECT_EQ(LiveF32(kKirvan + 28), 10.0f);
    EXPECT_EQ(LiveF32(kKirvan + 24), 0.06f);
}

TEST_F(KirvanApp, NohAcceptsOneThousandAndRefusesMore) {
    OpenMenu();
    Select(892);
    Keys("#1001 R");
    EXPECT_FALSE(Error().empty());
    Keys("<x3 #1000 R L");
    // 1000 is 0x03E8, stored low byte first.
    EXPECT_EQ(Live(kKirvan + 16, 2), (std::vector<u8>{0xE8, 0x03}));
}

TEST_F(KirvanApp, TheFilterChoiceOffersNoneToElevenAndStoresTheSize) {
    PcWrites([](TPgmSettings& p) { p.PutKirVanLvlFilterSize(0, 0); });
    OpenMenu();
    Select(853);
    TScreenView v = Screen();
    ASSERT_EQ(v.title, "Median Filter Level") << v.text;
    EXPECT_EQ(Footer(), L"3,5,7,9,11");
    EXPECT_EQ(v.spin.at(0), "[None]") << v.text;
    // Three steps up from None pass 3 and 5 and reach 7. The byte stored is the size itself, not
    // its place in the list.
    Keys("U U U R");
    EXPECT_EQ(Screen().Row(853)->Text(1), "7");
    Keys("L");
    EXPECT_EQ(Live(kKirvan + 20, 1), std::vector<u8>{7});
}

TEST_F(KirvanApp, MetricVelocityIsEnteredInMetresPerSecondAndStoredInFeet) {
    PcWrites([](TPgmSettings& p) { p.PutUnitPref(PARAM_VELOCITY, UM_MPS); });
    OpenMenu();
    // The default 20 feet per second times 0.3048 is 6.096, shown as 6.10. The 1.00 typed below
    // goes back the other way, to about 3.28.
    EXPECT_EQ(Screen().Row(848)->Text(1), "6.10 mps") << Screen().text;
    Select(851);
    Keys("#0100 R L");
    EXPECT_NEAR(LiveF32(kKirvan + 44), 1.0f / 0.3048f, 1e-4);
}

}  // namespace
