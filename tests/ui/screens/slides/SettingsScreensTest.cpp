/*
 * Drives the setup screens for the status display, the totalizers and flow pacing by key scripts,
 * then checks both the rows shown and the values stored. Programs are prepared through TLivePgm,
 * or byte by byte for values outside the tables, before a screen is opened. Several tests change
 * the live program while a screen is open, to show that a screen stores its own field and leaves
 * the rest as it finds it.
 */
#include <algorithm>

#include "PegModelDump.h"
#include "TFixedPointEdit.h"
#include "TGenSettings.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TPgmFile.h"
#include "TSlidesFixture.h"
#include "TUiStateFlowPacingSetup.h"
#include "TUiStateMechTotSetup.h"
#include "TUiStateMgr.h"
#include "TUiStateStatusDisplaySetup.h"
#include "TUiStateTotalizerSetup.h"
#include "TUiStateVirtualTotalizerSetup.h"
#include "UtilLinks.h"

namespace {

// Keeps the event ids in the order of arrival and drops the character argument, which is enough to
// count one kind of event afterwards.
class TEventRecorder : public IEventSink {
public:
    void AddEvent(TEventIds::EventIdT id, char) override { m_ids.push_back(id); }
    std::vector<u32> m_ids;
};

class Settings : public TSlidesFixture {
protected:
    // The flow channel of port 1 and the internal input measuring flow.
    void FlowChannels() {
        TLivePgm pgm;
        pgm.Channel(0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_FLOW);
        pgm.Channel(1, DATA_SRC_LOGGER, SENSOR_LOGGER, 25);
        pgm->PutAIIntChanEn(1);
        pgm->PutAIIntChanParamType(PARAM_FLOW);
        pgm.Apply();
    }
    // What a PC writes through file 23 meanwhile: another logged channel.
    static void PcAddsAChannel() {
        TLivePgm pgm;
        // The current count serves as the index of the new channel, so it is appended: with
        // channels 0 and 1 present it becomes channel 2.
        pgm.Channel(static_cast<u8>(ChannelCount()), DATA_SRC_PORT2, SENSOR_KIRVAN, PARAM_LEVEL);
        pgm.Apply();
    }
    static u32 ChannelCount() { return TPgmSettings::LivePgm().GetNumLogChannels(DATA_SRC_ALL); }
    static const TFixedPointEdit* Editor() {
        // The casts are unchecked, so call this only while a numeric window is open; a window
        // without a spinner gives nullptr, which the tests assert against.
        auto* w = static_cast<TNumericWin*>(TUiStateMgr::State()->Window());
        auto* sp = static_cast<TNumericSpinner*>(w->Spinner());
        return sp != nullptr ? sp->FixedPoint() : nullptr;
    }
    static void Lock() {
        // Both halves are needed: a password has to exist and the session must not be unlocked
        // already. Arrange undoes this before the next test.
        ASSERT_TRUE(genSettingsG.PutUsrPwd(1234));
        TUiState::m_isSecurityUnlocked = 0;
    }
    static u32 TotOffset(u32 t, u32 field) {
        // Byte offset of one field in the record of totalizer t, for use with PokeLive. Field 1 of
        // totalizer 0 is base + 1, and each further totalizer adds one stride.
        const TPgmSettings::BlockDef& b = TPgmSettings::GetBlockDef(BK_TOT);
        return b.base + b.stride * t + field;
    }
};

TEST_F(Settings, SwitchingTheSlideshowSwitchesEveryKindAndAKindAloneLeavesTheSlideshow) {
    // Only the alarms start switched on, so the data log and totalizer settings found at 1 below
    // must have been changed by the master switch.
    Slideshow(0, 0, 1, 0, 5);
    Open(new TUiStateStatusDisplaySetup());
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Status Display Setup");
    EXPECT_EQ(v.Row(972)->Text(1), "Disabled");
    EXPECT_EQ(v.Row(974)->Text(1), "5 sec");
    Keys("R");
    EXPECT_TRUE(Screen().Row(0)->checked);
    // The lists keep their own prompts.
    EXPECT_EQ(Screen().left, "Back");
    EXPECT_EQ(Screen().right, "Select");
    Keys("U R");
    EXPECT_EQ(Screen().Row(972)->Text(1), "Enabled");
    EXPECT_EQ(genSettingsG.GetStatusScreenSlideshowStat(), 1);
    EXPECT_EQ(genSettingsG.GetStatusScreenDatalogChannelsDisplayStat(), 1);
    EXPECT_EQ(genSettingsG.GetStatusScreenAlarmsDisplayStat(), 1);
    EXPECT_EQ(genSettingsG.GetStatusScreenTotalizersDisplayStat(), 1);
    Keys("D R");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{978, 979, 977}));
    EXPECT_EQ(Screen().left, "Back");
    Keys("R");
    EXPECT_EQ(Screen().right, "Select");
    Keys("D R");
    v = Screen();
    EXPECT_EQ(v.title, "Status Display Setup");
    // One kind switched off leaves the slideshow itself on; the dependency runs only from the
    // slideshow down to the kinds.
    EXPECT_EQ(genSettingsG.GetStatusScreenDatalogChannelsDisplayStat(), 0);
    EXPECT_EQ(genSettingsG.GetStatusScreenSlideshowStat(), 1);
    Keys("D R");
    const TFixedPointEdit* e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Minimum(), 5.0f);
    EXPECT_EQ(e->Maximum(), 60.0f);
}

TEST_F(Settings, TheLockGreysTheSetupAndTheTotalizersAndTheRightKeyOnlyBeeps) {
    Lock();
    Open(new TUiStateStatusDisplaySetup());
    TScreenView v = Screen();
    EXPECT_FALSE(v.Row(973)->enabled);
    EXPECT_EQ(v.right, "");
    // Beeps are compared as a difference, since the count also holds those of earlier keys.
    size_t beeps = Beeps();
    Keys("R");
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Screen().title, "Status Display Setup");
    Open(new TUiStateTotalizerSetup());
    EXPECT_FALSE(Screen().Row(1137)->enabled);
    beeps = Beeps();
    Keys("R");
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Screen().title, "Totalizers");
}

TEST_F(Settings, SourcesAreOfferedByWhatIsLoggedAndNoKeepsTheTotal) {
    FlowChannels();
    Open(new TUiStateTotalizerSetup());
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.right, "Options");
    // Port 1 logs flow and can be chosen, port 2 logs nothing and is greyed, and the internal
    // input appears under its own label.
    EXPECT_TRUE(v.Row(205)->enabled);
    EXPECT_FALSE(v.Row(206)->enabled);
    EXPECT_TRUE(v.Row(918)->enabled);
    EXPECT_EQ(v.Row(918)->Text(0), "Flow INT ");
    Keys("D R");
    EXPECT_EQ(Screen().title, "Flow INT ");
    Keys("D R");
    v = Screen();
    EXPECT_EQ(v.left, "No");
    EXPECT_EQ(v.right, "Yes");
    Keys("L");
    EXPECT_EQ(Screen().right, "Options");  // two levels back: the source list
    // The selection is static and outlives the return, so the source list still knows the entry
    // that was left.
    EXPECT_EQ(TUiStateTotalizerSetup::m_selectedPort, 918u);
}

TEST_F(Settings, TotalizerValuesAPcWroteOutsideTheTablesAndStoresOfOneFieldEach) {
    FlowChannels();
    // Raw bytes are written because these values stand for data that did not come through the
    // screens' own choices.
    PokeLive(TotOffset(0, 0), 1);
    PokeLive(TotOffset(0, 1), 55);  // no volume unit
    PokeLive(TotOffset(0, 2), 9);   // no scaling factor
    Open(new TUiStateTotalizerSetup());
    Keys("R R R");
    TScreenView v = Screen();
    // An unknown unit has no name to show and gives dashes, while an unknown factor falls back to
    // x1, and the factor list marks x1 to match.
    EXPECT_EQ(v.Row(963)->Text(1), "---");
    EXPECT_EQ(v.Row(1005)->Text(1), "x1");
    Keys("D D R");
    EXPECT_TRUE(Screen().Row(1012)->checked);
    Keys("L U R");
    v = Screen();
    // The unit 55 matches no entry, so no row may be marked as the current choice.
    for (const TScreenView::RowT& r : v.rows) EXPECT_FALSE(r.checked) << r.Text(0);
    // The channel arrives while the unit list is open. Storing a copy of the program made when the
    // screen opened would lose it, and the count would stay at 2.
    PcAddsAChannel();
    Keys("D R");  // ltr
    EXPECT_EQ(TPgmSettings::LivePgm().GetVirtualTotDisplayUnit(0), UM_LTR);
    EXPECT_EQ(TPgmSettings::LivePgm().GetVirtualTotScallingFactor(0), 9);  // not touched
    EXPECT_EQ(ChannelCount(), 3u);  // what the PC wrote is kept
    EXPECT_EQ(Screen().Row(963)->Text(1), "ltr");
    Keys("U R U R");  // Disable
    v = Screen();
    EXPECT_EQ(v.Row(1003)->Text(1), "Disabled");
    EXPECT_FALSE(v.Row(963)->enabled);
    EXPECT_FALSE(v.Row(1005)->enabled);
}

TEST_F(Settings, MechanicalItemsWaitForTheSwitchAndTheEditorsHoldTheirBounds) {
    FlowChannels();
    Open(new TUiStateMechTotSetup());
    TScreenView v = Screen();
    // While the totalizer is disabled only its switch can be chosen; enabling it opens all six
    // rows.
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{1002}));
    EXPECT_EQ(v.Row(981)->Text(1), "None");
    EXPECT_EQ(v.Row(1046)->Text(1), "100.000");
    Keys("R D R");
    v = Screen();
    EXPECT_EQ(v.Row(1002)->Text(1), "Enabled");
    EXPECT_EQ(v.EnabledTags().size(), 6u);
    Keys("D D D D R");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Minimum(), 100.0f);
    EXPECT_EQ(Editor()->Maximum(), 1000.0f);
    Keys("L D R");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Minimum(), 100.0f);
    EXPECT_EQ(Editor()->Maximum(), 500.0f);
    Keys("L U U U R");
    v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{802, 0, 1, 87}));
    EXPECT_TRUE(v.Row(87)->checked);
    Keys("U R");  // the internal input's channel
    // The row chosen carries the channel index 1 as its tag, but what is stored is the number of
    // the source, 4 for the internal input.
    EXPECT_EQ(TPgmSettings::LivePgm().GetMechTotFlowSrc(), 4);
    EXPECT_EQ(Screen().Row(981)->Text(1), "FlowINT ");
}

TEST_F(Settings, TheVolumePerPulseIsStoredInGallonsAndListedInTheUnit) {
    TLivePgm pgm;
    pgm->PutMechTotEnableFlag(1);
    pgm->PutMechTotUnit(UM_AF);
    pgm.Apply();
    // The value passed in is in gallons: 100 gallons are about 0.000307 acre-feet, shown with four
    // decimals. The second case gives 1e8 * 3.78541 litres, too long for plain digits, and the
    // third has no valid unit.
    EXPECT_EQ(PegModelDump::Utf8(TUiStateMechTotSetup::VolumeText(100.0f, UM_AF)), "0.0003");
    EXPECT_EQ(PegModelDump::Utf8(TUiStateMechTotSetup::VolumeText(1e8f, UM_LTR)), "3.78541e+08");
    EXPECT_EQ(PegModelDump::Utf8(TUiStateMechTotSetup::VolumeText(1.0f, 55)), "---");
    Open(new TUiStateMechTotSetup());
    Keys("D D D R");
    ASSERT_NE(Editor(), nullptr);
    // The smallest entry is one step of the last of the three places, so zero cannot be entered.
    EXPECT_FLOAT_EQ(Editor()->Minimum(), 0.001f);
    EXPECT_EQ(Editor()->Places(), 3);
}

class Pacing : public Settings {
protected:
    void Arrange() override {
        // The base restores the default program, so it has to run before the flow channel and the
        // pacing source are added.
        Settings::Arrange();
        TLivePgm pgm;
        pgm.Channel(0, DATA_SRC_PORT2, SENSOR_KIRVAN, PARAM_FLOW);
        pgm->PutPacingSrc(2);
        pgm.Apply();
    }
};

TEST_F(Pacing, AUnitChangeShowsTheIntervalConvertedAndKeepsTheStoredGallons) {
    Open(new TUiStateFlowPacingSetup());
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Flow Pacing Setup");
    EXPECT_EQ(v.Row(981)->Text(1), "Flow2");
    EXPECT_EQ(v.Row(982)->Text(1), "100.000");
    Keys("D D R D R");
    EXPECT_EQ(TPgmSettings::LivePgm().GetPacingUnit(), UM_LTR);
    // The stored interval stays at 100 gallons and only the display is converted: 100 * 3.78541 =
    // 378.541 litres.
    EXPECT_EQ(TPgmSettings::LivePgm().GetPacingIntvl(), 100.0f);
    EXPECT_EQ(Screen().Row(982)->Text(1), "378.541");
    Keys("U R");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_FLOAT_EQ(Editor()->Minimum(), 0.001f);  // never 0: the program refuses it
    EXPECT_EQ(Editor()->Maximum(), 100000.0f);
}

TEST_F(Pacing, WithoutASourceIntervalAndUnitAreGreyedAndStatusStoresLikeBack) {
    Open(new TUiStateFlowPacingSetup());
    Keys("R");
    TScreenView v = Screen();
    EXPECT_EQ(v.Tags(), (std::vector<long>{802, 0, 87}));
    // The logged channel is marked at first, and the step down reaches the entry for no source,
    // which is stored as 0.
    EXPECT_TRUE(v.Row(0)->checked);
    Keys("D R");
    EXPECT_EQ(TPgmSettings::LivePgm().GetPacingSrc(), 0);
    v = Screen();
    EXPECT_EQ(v.Row(981)->Text(1), "None");
    EXPECT_FALSE(v.Row(982)->enabled);
    EXPECT_FALSE(v.Row(963)->enabled);
    Keys("S");
    EXPECT_EQ(TPgmSettings::LivePgm().GetPacingSrc(), 0);
}

TEST_F(Pacing, AProgramAPcWritesWhileTheScreenIsOpenSurvivesLeavingIt) {
    TEventRecorder events;
    eventSinkLinkG.Wire(&events);
    Open(new TUiStateFlowPacingSetup());
    PcAddsAChannel();
    // Taken after the PC's write: leaving without a change must keep this id, which shows that
    // nothing was stored on the way out.
    const u16 id = TPgmSettings::LivePgm().GetPgmID();
    Keys("L");
    EXPECT_EQ(ChannelCount(), 2u);
    EXPECT_EQ(TPgmSettings::LivePgm().GetPgmID(), id);
    Open(new TUiStateFlowPacingSetup());
    PcAddsAChannel();
    Keys("R R S");  // Flow2 chosen again, then Status
    // One channel from Arrange and two from the PC; choosing the same source again stores without
    // dropping either.
    EXPECT_EQ(ChannelCount(), 3u);
    // No erase of the data log.
    EXPECT_EQ(std::count(events.m_ids.begin(), events.m_ids.end(), u32(TEventIds::EVT_DESTRU_PARAM_CHG)), 0);
    eventSinkLinkG.WireStandIn();
}

}  // namespace
