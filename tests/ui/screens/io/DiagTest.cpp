/*
 * Walks the I/O diagnostics menus, lists and value pages for the internal board and the I/O
 * module. Values are placed in m_int and m_mod, enables and sources in the program through
 * PcWrites, and the pages are then read back by row tag. An open page shows new values once R, its
 * Refresh key, is pressed. Grey rows cannot be entered, so a test switches a channel on before its
 * keys go through the menu.
 */
#include "TAssertRecorder.h"
#include "TIoScreenFixture.h"
#include "TPgmFile.h"
#include "TSelectListWin.h"
#include "TUiStateInputScreen.h"
#include "TUiStateIODiag.h"

namespace {

class Diag : public TIoScreenFixture {};

// The board's menu greys a kind while none of its channels is on; the
// module's follows the model only.
TEST_F(Diag, MenusGreyByEnablesOrModel) {
    Model(1);
    Open(new TUiStateIODiag(TIoTwin::TWIN_INTERNAL));
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Internal I/O");
    EXPECT_EQ(v.Tags(), (std::vector<long>{523, 904, 527, 529}));
    EXPECT_TRUE(v.EnabledTags().empty());
    PcWrites([](TPgmSettings& p) {
        // Index 2 is output 3, chosen because the smaller board lacks it: row 523 must turn grey
        // on the change of model although this enable byte stays set.
        ASSERT_TRUE(p.PutAOIntChanEn(2, 1));
        ASSERT_TRUE(p.PutAIIntChanEn(1));
        ASSERT_TRUE(p.PutACRelayIntChanEn(1, 1));
        ASSERT_TRUE(p.PutDOIntChanEn(0, 1));
    });
    Open(new TUiStateIODiag(TIoTwin::TWIN_INTERNAL));
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{523, 904, 527, 529}));
    Model(0);  // output 3 and the digital outputs are gone
    Open(new TUiStateIODiag(TIoTwin::TWIN_INTERNAL));
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{904, 527}));
    // An enable byte other than 1 greys the menu row, not the output's list row.
    PcWrites([](TPgmSettings& p) { p.Wr8(2821, 2); });
    Open(new TUiStateIODiag(TIoTwin::TWIN_INTERNAL));
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{904, 527}));
    // The list is built and opened directly, since the grey menu row above offers no way to it.
    // MiscData carries the twin and has to be set before Open.
    auto* list = new TUiStateInputScreen(new TSelectListWin(0), &TUiStateIODiag::AOutSelectChannelDataAcquire,
                                         &TUiStateIODiag::AOutSelectChannelDataCommit, nullptr, nullptr);
    list->MiscData(TIoTwin::Pack(TIoTwin::TWIN_INTERNAL, 0));
    Open(list);
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{0}));

    struct CaseT {
        u8 model;
        const char* title;
        std::vector<long> rows;
        std::vector<long> enabled;
    };
    // No module enable has been written in this test, so the differences come from the model
    // alone. Model 0 lists a single row, while model 2 lists all four and greys them.
    const CaseT cases[] = {
        {0, "RT5401", {527}, {527}},
        {1, "RT5404", {523, 525, 527, 529}, {523, 525, 527, 529}},
        {2, "RT5400", {523, 525, 527, 529}, {}},
    };
    for (const CaseT& c : cases) {
        m_mod.Model(c.model);
        Open(new TUiStateIODiag(TIoTwin::TWIN_MODULE));
        v = Screen();
        EXPECT_EQ(v.title, c.title);
        EXPECT_EQ(v.Tags(), c.rows) << c.title;
        EXPECT_EQ(v.EnabledTags(), c.enabled) << c.title;
    }
}

TEST_F(Diag, RelayPagesRefreshAndCountByModel) {
    m_mod.Model(0);
    // The value is a bit mask with relay 1 in bit 0: 1 reads "Armed" and 0 reads "Disarmed".
    m_mod.Relays(1);
    Open(new TUiStateIODiag(TIoTwin::TWIN_MODULE));
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "AC Relays");
    EXPECT_EQ(v.right, "Refresh");
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.rows[0].Text(0), "AC Relay 1:");
    EXPECT_EQ(v.rows[0].Text(1), "Armed");
    // Changed under the open page; R has to read the relays again and stay on the same page.
    m_mod.Relays(0);
    Keys("R");
    v = Screen();
    EXPECT_EQ(v.title, "AC Relays");
    EXPECT_EQ(v.rows[0].Text(1), "Disarmed");
    Keys("L");
    EXPECT_EQ(Screen().title, "RT5401");

    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutDOIntChanEn(1, 1)); });
    // 2 is binary 10, so output 1 is disarmed and output 2 armed. The page lists both, though only
    // output 2 was enabled.
    m_int.Outputs(2);
    Open(new TUiStateIODiag(TIoTwin::TWIN_INTERNAL));
    Keys("Dx3 R");
    v = Screen();
    EXPECT_EQ(v.title, "Digital Outputs");
    EXPECT_EQ(v.Tags(), (std::vector<long>{0, 1}));
    EXPECT_EQ(v.Row(0)->Text(1), "Disarmed");
    EXPECT_EQ(v.Row(1)->Text(1), "Armed");
}

TEST_F(Diag, InputPageShowsTheObjectsValues) {
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutAIIntChanEn(1)); });
    // The arguments return in the rows below: 12.0 as the loop current in 590, 0x5D2 as the count
    // in 580, 0.004 as 4.0E-3 in 575 and 0.5 as 5.0E-1 in 576.
    m_int.Ai(0, 12.0f, 50.0f, 0x5D2, 0.004f, 0.5f);
    Open(new TUiStateIODiag(TIoTwin::TWIN_INTERNAL));
    Keys("D R");
    EXPECT_EQ(Screen().title, "Analog Input");
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.right, "Refresh");
    EXPECT_EQ(v.Row(905)->Text(1), "Enable");
    EXPECT_EQ(v.Row(590)->Text(1), "12.00 mA");
    EXPECT_EQ(v.Row(570)->Text(1), "4-20mA");
    EXPECT_EQ(v.Row(580)->Text(1), "0x5D2");
    EXPECT_EQ(v.Row(575)->Text(1), "   4.0E-3");
    EXPECT_EQ(v.Row(576)->Text(1), "   5.0E-1");
    EXPECT_EQ(v.Row(577)->Text(1), "1.00");
    EXPECT_EQ(v.Row(578)->Text(1), "0.00");
    (void)m_int.Refreshed();
    // The refresh flag was read and dropped just before, so the check below proves that this key
    // press asks for new values and does not merely redraw old ones.
    m_int.AiCount(0, 0x1F);
    Keys("R");
    v = Screen();
    EXPECT_EQ(v.Row(580)->Text(1), "0x1F");
    EXPECT_TRUE(m_int.Refreshed());

    // The module's second input: its own title, row and values.
    PcWrites([](TPgmSettings& p) { ASSERT_TRUE(p.PutAIChanEn(1, 1)); });
    m_mod.Ai(1, 4.5f, 0.0f, 0x10, 1.0f, 0.0f);
    Open(new TUiStateIODiag(TIoTwin::TWIN_MODULE));
    Keys("D R");
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{1}));
    // The list starts on row 0 even though that input is off, so D is needed to reach input 2.
    Keys("D R");
    v = Screen();
    EXPECT_EQ(v.title, "Analog Input 2");
    // Row gives a null pointer for a tag that is not on the page; the assertion stops the test
    // before the next line dereferences it.
    ASSERT_NE(v.Row(534), nullptr);
    EXPECT_EQ(v.Row(534)->Text(0), "Input 2:");
    EXPECT_EQ(v.Row(590)->Text(1), "4.50 mA");
    EXPECT_EQ(v.Row(580)->Text(1), "0x10");
}

// An output whose channel logs module input 2 takes that input's type and
// label; on a two-port logger a channel of port 3 or 4 shows nothing.
TEST_F(Diag, OutputPageFollowsItsLogChannel) {
    PcWrites([](TPgmSettings& p) {
        ASSERT_TRUE(p.PutAOChanEn(0, 1));
        ASSERT_TRUE(p.PutAIChanEn(1, 1));
        ASSERT_TRUE(p.PutAIChanParamType(1, PARAM_LEVEL));
        LogChannel(p, 0, DATA_SRC_IO_MODULE, 24);
        // An output's source is the number of a log channel, not of an input: output 1 of the
        // module follows channel 0, and output 1 of the board follows channel 1 below.
        ASSERT_TRUE(p.PutAOChanSrc(0, 0));
        ASSERT_TRUE(p.PutAOChanLowPrcsVal(0, 12.0f));
        LogChannel(p, 1, DATA_SRC_PORT3, PARAM_LEVEL);
        ASSERT_TRUE(p.PutAOIntChanEn(0, 1));
        ASSERT_TRUE(p.PutAOIntChanSrc(0, 1));
    });
    m_mod.Ao(0, 8.0f, 24.0f, 0xAB, 1.0f, 0.0f);
    Open(new TUiStateIODiag(TIoTwin::TWIN_MODULE));
    Keys("R R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Analog Output 1");
    EXPECT_EQ(v.Row(533)->Text(1), "Enable");
    EXPECT_EQ(v.Row(573)->Text(1), "8.00 mA");
    EXPECT_NE(v.Row(571)->Text(1).find(" IO 2"), std::string::npos) << v.Row(571)->Text(1);
    EXPECT_EQ(v.Row(579)->Text(1), "0xAB");

    // The program stays as it was; only the logger model changes, which takes away port 3 and with
    // it the source of the board's output 1.
    Model(0);
    Open(new TUiStateIODiag(TIoTwin::TWIN_INTERNAL));
    Keys("R R");
    v = Screen();
    EXPECT_EQ(v.Row(573)->Text(1), "");
    EXPECT_EQ(v.Row(579)->Text(1), "");
}

// What a PC wrote out of range opens every page without an assertion.
TEST_F(Diag, BadProgramOpensEveryPage) {
    PcWrites([](TPgmSettings& p) {
        // Switches the analog input on, without which its menu row would be grey and the keys
        // below would never reach the page with the bad values.
        p.Wr8(2796, 1);
        p.Wr8(2797, 30);
        p.Wr8(2798, 7);
        ASSERT_TRUE(p.PutAOIntChanEn(0, 1));
        p.Wr8(TPgmSettings::OFF_LOG_CHAN, 9);
    });
    Open(new TUiStateIODiag(TIoTwin::TWIN_INTERNAL));
    Keys("D R R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Row(591)->Text(1), "Invalid");
    // R refreshes the input page, two L go back over the list to the menu, U moves up to the
    // analog outputs, and the last three R open the list, open output 1 and refresh it.
    Keys("R L L U R R R");
    EXPECT_EQ(Screen().title, "Analog Output 1");
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
