/*
 * Checks the Kir-Vuko menus of port 2, index 1 in the calls, through the rows and ranges shown and
 * the bytes stored. Edits reach the live image when the menu closes, so stored bytes are read
 * after the keys that leave it. Some tests first write values that are crossed or out of range, to
 * see how the editors open on them.
 */
#include "TAvFixture.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TUiStateKirVukoBasic.h"
#include "TUiStateKirVukoCalib.h"
#include "TUiStateMgr.h"
#include "TVuko.h"

namespace {

class KirVuko : public TAvFixture {
protected:
    static constexpr u32 kPort2 = kVuko + 33;  // the block of port 2
};

TEST_F(KirVuko, BasicRowsAndTheCoefficientInFourDecimals) {
    OpenEntry(1, 219);
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Basic Settings");
    EXPECT_EQ(v.Tags(), (std::vector<long>{223, 225, 434, 1030}));
    EXPECT_EQ(v.Row(1030)->Text(1), "0.0110");
    Select(1030);
    Keys("R");
    EXPECT_EQ(Screen().title, "Velocity Coefficient");
    EXPECT_EQ(Range().find(L"0.0001"), 0u);
    Keys("<x2 #0123 R");
    // Back on the coefficient choice.
    EXPECT_EQ(Screen().SelectedTag(), 1031);
    Keys("L");
    EXPECT_EQ(Screen().Row(1030)->Text(1), "0.0123");
    Keys("L");
    // The coefficient is stored in steps of 0.0001, low byte first: 0.0123 is 123, or 0x007B.
    EXPECT_EQ(Live(kPort2 + 1, 2), (std::vector<u8>{0x7B, 0x00}));
}

TEST_F(KirVuko, SedimentStopsAtTwelveInches) {
    OpenEntry(1, 219);
    Select(223);
    EXPECT_EQ(Range(), L"0.00 to 12.00 in");
}

TEST_F(KirVuko, TheCalculateListReadsTheLastRecordAndNeverSelectsIt) {
    OpenEntry(1, 219);
    Select(1030);
    Keys("D R");
    TScreenView v = Screen();
    ASSERT_EQ(v.Tags(), (std::vector<long>{1035, 435, 1036})) << v.text;
    EXPECT_EQ(v.Row(1035)->Text(1), "0.00 fps");  // no record
    EXPECT_FALSE(v.Row(1035)->enabled);
    EXPECT_EQ(v.SelectedTag(), 435);
    // The actual velocity is the substitute velocity; the list keeps it.
    TVuko::TSensorInfo info;
    info.velocity = 1.25f;
    // The fake hands out a record only if its size equals the request, so the buffer gets its
    // exact size before Serialize fills it.
    m_recs.record.assign(TVuko::kInfoSize, 0);
    TVuko::Serialize(info, m_recs.record.data());
    Keys("R #150 R");
    v = Screen();
    EXPECT_EQ(v.SelectedTag(), 435);
    EXPECT_EQ(v.Row(435)->Text(1), "1.50 fps");
    EXPECT_EQ(v.Row(1035)->Text(1), "1.25 fps");
    Keys("D R");
    EXPECT_NE(dynamic_cast<TUiStateKirVukoCalib*>(TUiStateMgr::State()), nullptr);
    EXPECT_EQ(Screen().title, "Setup Port 2 (Kir-Vuko)");  // the wizard's count of measurements
    EXPECT_NE(TUiStateKirVukoBasic::MyPgm(), nullptr);
    Keys("L L L L");
    EXPECT_FLOAT_EQ(LiveF32(kPort2 + 15), 1.5f);
}

TEST_F(KirVuko, TheBadVelocityMaximumIsBoundedByTheMinimumOnly) {
    // The pair is crossed on purpose. The maximum's editor starts at the stored minimum, 0.50,
    // although the stored maximum is 0.20; the minimum's editor ignores that 0.20 and offers the
    // full -1.00 to 1.00.
    PcWrites([](TPgmSettings& p) {
        p.PutVukoMinBadVelRange(1, 0.5f);
        p.PutVukoMaxBadVelRange(1, 0.2f);
    });
    OpenEntry(1, 222);
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{824, 1053}));
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{373, 1051, 1052, 851, 852, 853}));
    EXPECT_EQ(v.left + "/" + v.right, "Cancel/OK");
    Select(1052);
    EXPECT_EQ(Range(), L"0.50 to 1.00 fps");
    Keys("L");
    Select(1051);
    EXPECT_EQ(Range(), L"-1.00 to 1.00 fps");
}

TEST_F(KirVuko, TheMeasurementCountOpensOnOneOutsideTwoToFive) {
    struct {
        u8 stored;
        const char* start;
    } const kCases[] = {{0, "[1]"}, {7, "[1]"}, {3, "[3]"}};
    for (const auto& c : kCases) {
        // Written through the raw pointer, so that 0 and 7 get in. The row then shows the stored
        // number as it is, while the editor starts on 1 for both.
        PcWrites([&](TPgmSettings& p) { p.PgmPtr()[kPort2] = c.stored; });
        OpenEntry(1, 222);
        Keys("D R");
        EXPECT_EQ(Screen().Row(1053)->Text(1), std::to_string(c.stored));
        Keys("R");
        EXPECT_EQ(Screen().spin.at(0), c.start) << int(c.stored);
        EXPECT_EQ(Footer(), L"1,2,3,4,5");
        Keys("L L L L");
    }
    PcWrites([](TPgmSettings& p) { p.PgmPtr()[kPort2] = 0; });
    OpenEntry(1, 222);
    // From the start value 1, four steps up reach 5; R accepts it and the two L close the menu,
    // which stores it.
    Keys("D R R U U U U R L L");
    EXPECT_EQ(Live(kPort2, 1), std::vector<u8>{5});
}

}  // namespace
