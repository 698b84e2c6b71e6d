/*
 * Runs the status slides, both as a timed slideshow and as pages opened by hand, and checks which
 * page is shown, for how long and with what contents. The programs built here decide how many
 * alarms, channels or totalizers there are to page through, while the fixture's alarm word and the
 * data log supply the live states. Page positions and the pause flag are static, so they carry
 * over from one opening to the next and have to be reset where a fresh start matters.
 */
#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "TDataLog.h"
#include "TGenSettings.h"
#include "TPgmFile.h"
#include "TSelectButton.h"
#include "TSensor.h"
#include "TSlidesFixture.h"
#include "TTimeDate.h"
#include "TUiFsm.h"
#include "TUiStateStatus.h"
#include "TUiStatusSlides.h"

namespace {

class Slides : public TSlidesFixture {
protected:
    // count channel alarms on one logged level channel, and one system alarm.
    void Alarms(u8 count) {
        TLivePgm pgm;
        pgm.Channel(0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL);
        for (u8 a = 0; a < count; ++a) pgm.ChanAlarm(a, 0, 1);
        pgm.SysAlarm(0, 0);
        pgm.Apply();
    }
    // The UI ticks until the page's row count changes, at most limit.
    unsigned TicksUntilRowsChange(unsigned limit) {
        const size_t rows = Screen().rows.size();
        for (unsigned n = 1; n <= limit; ++n) {
            // Exactly one UI tick: no pumping in between.
            Ticks(TUiFsm::kUiTickTicks);
            if (Screen().rows.size() != rows) return n;
        }
        return 0;
    }
};

TEST_F(Slides, ChannelAlarmsPageByTenThenTheSystemAlarmsFollow) {
    Slideshow(1, 0, 1, 0, 5);
    // 25 alarms make pages of 10, 10 and 5 rows, followed by the page of the one system alarm.
    Alarms(25);
    // Bit 12 switches on alarm 12 alone, which is row 2 of the second page (10 + 2); row 2 of the
    // first page is alarm 2 and stays OFF.
    m_asr.m_asr = u64(1) << 12;
    Keys("S ~");
    TScreenView v = Screen();
    EXPECT_EQ(v.headings, (std::vector<std::string>{"Channel Alarms"}));
    EXPECT_EQ(v.left, "Pause");
    EXPECT_EQ(v.right, "End");
    EXPECT_EQ(v.rows.size(), 10u);
    EXPECT_EQ(v.rows.at(2).Text(1), "OFF");
    // All ten are on the screen, the last under the ninth, none under the
    // prompt bar.
    m_rec.Clear();
    PegFramework::Presentation()->Invalidate();
    PegFramework::Presentation()->Update();
    size_t states = 0;
    for (const PegDrawRecorder::Call& c : m_rec.OfKind(PegDrawRecorder::DRAW_TEXT)) {
        if (c.text != L"OFF" && c.text != L"ON") continue;
        ++states;
        EXPECT_LT(c.rect.bottom, 320 - TPromptBar::kHeight);
    }
    EXPECT_EQ(states, 10u);
    const size_t beeps = Beeps();
    Keys("> <");
    EXPECT_EQ(Beeps(), beeps + 2);  // no arrows in the slideshow
    Keys("~10");
    v = Screen();
    ASSERT_EQ(v.rows.size(), 10u);
    EXPECT_EQ(v.rows.at(2).Text(1), "ON");  // alarm 12
    EXPECT_EQ(v.rows.at(2).tag, 747);
    Keys("~10");
    EXPECT_EQ(Screen().rows.size(), 5u);
    Keys("~10");
    v = Screen();
    EXPECT_EQ(v.headings, (std::vector<std::string>{"System Alarms"}));
    EXPECT_EQ(v.rows.size(), 1u);
    Keys("R");
    EXPECT_EQ(Screen().Row(16) != nullptr, true);  // End: the status screen's tiles
}

TEST_F(Slides, EachSlideStaysTwiceItsSecondsInUiTicks) {
    Alarms(11);
    for (u8 seconds : {5, 60}) {
        // The second round would otherwise start from the position where the first one ended, and
        // not on the page of ten.
        ResetSlidePositions();
        Slideshow(1, 0, 1, 0, seconds);
        Open(TUiStatusSlides::NewSlideShow());
        Keys("~");
        ASSERT_EQ(Screen().rows.size(), 10u);
        // Two UI ticks pass per second and the page turns on the one after: 11 ticks for 5 s and
        // 121 for 60 s, both within the limit of 200.
        EXPECT_EQ(TicksUntilRowsChange(200), 2u * seconds + 1) << seconds << " s";
        Keys("M");
    }
}

TEST_F(Slides, APausedSlideshowRefreshesWithoutAdvancingAndStaysPausedWhenReopened) {
    Slideshow(1, 0, 1, 0, 5);
    Alarms(11);
    Keys("S ~ L");
    EXPECT_EQ(Screen().left, "Start");
    // The alarm changes during the pause, so the ON below proves that the page is still refreshed.
    m_asr.m_asr = 1;
    Keys("~");
    EXPECT_EQ(Screen().rows.at(0).Text(1), "ON");
    // A running slide of 5 s would turn after 11 ticks, so 40 ticks without a change mean that it
    // is held.
    EXPECT_EQ(TicksUntilRowsChange(40), 0u);
    Keys("R S ~");
    EXPECT_EQ(Screen().left, "Start");
    EXPECT_EQ(TicksUntilRowsChange(40), 0u);
    Keys("L");
    EXPECT_EQ(Screen().left, "Pause");
    EXPECT_NE(TicksUntilRowsChange(40), 0u);
}

TEST_F(Slides, WithOnlyTotalizersOnAndNoneUsableTheWindowKeepsItsPage) {
    Slideshow(1, 1, 0, 1, 5);
    Alarms(1);
    Keys("S ~");
    const TScreenView before = Screen();
    ASSERT_EQ(before.headings, (std::vector<std::string>{"Measurement Data"}));
    // The kind being shown is switched off while its page is open. The alarms are off too and no
    // totalizer is usable, so there is no page to move on to.
    genSettingsG.PutStatusScreenDatalogChannelsDisplayStat(0);
    Keys("~30");
    const TScreenView after = Screen();
    EXPECT_EQ(after.headings, before.headings);
    EXPECT_EQ(after.Tags(), before.Tags());
}

TEST_F(Slides, DataLogPageShowsNowValuesHighlightedWhileFreshAndDashesWithoutOne) {
    Slideshow(0, 1, 1, 1, 5);
    TLivePgm pgm;
    pgm.Channel(0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL);
    pgm.Channel(1, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_FLOW);
    pgm.Channel(2, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_VELOCITY);
    pgm.Apply();
    // Now-values carry whole minutes: the clock is put 10 s past one.
    StepClockMs(((70 - TTimeDate::GetSecondsSince2K() % 60) % 60) * 1000);
    const u32 now = TTimeDate::GetSecondsSince2K();
    ASSERT_EQ(now % 60, 10u);
    // The three cases are a value 10 s old, one 130 s old and one with no time at all. As now is
    // 10 s past a minute, the first two fall on whole minutes.
    dataLogG.SetNow(now - 10, 0, 1.5f);
    dataLogG.SetNow(now - 130, 1, 2.5f);
    dataLogG.SetNow(0, 2, 0.0f);
    Open(TUiStatusSlides::NewDatalogSlides());
    Keys("~");
    TScreenView v = Screen();
    EXPECT_EQ(v.left, "Back");
    EXPECT_EQ(v.right, "");
    EXPECT_EQ(v.Tags(), (std::vector<long>{16, 0, 1, 2}));
    EXPECT_EQ(v.Row(2)->Text(1), "---");
    ASSERT_NE(Button(0), nullptr);
    // The fresh value has the highlight colour and the one over two minutes old the normal one.
    EXPECT_EQ(Button(0)->BackgroundColor(), 112u);
    EXPECT_EQ(Button(1)->BackgroundColor(), 100u);
}

TEST_F(Slides, AModuleChannelOfADisabledInputShowsItsHeaderOnly) {
    Slideshow(0, 1, 1, 1, 5);
    TLivePgm pgm;
    pgm.Channel(0, DATA_SRC_IO_MODULE, SENSOR_IO_MODULE, 23);
    // The channel stays in the program and only its input is switched off, which is enough to
    // leave it out of the page.
    pgm->PutAIChanEn(0, 0);
    pgm.Apply();
    Open(TUiStatusSlides::NewDatalogSlides());
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{16}));
}

TEST_F(Slides, ABackwardStepThatFindsNoPageEndsAtTheFirstPositionWithNoSource) {
    for (u8 start : {0, 1, 2, 3, 4, 5}) {
        TUiStateStatus::m_activePort = start;
        TUiStateStatus::dataSrc = 2;
        TUiStatusSlides::DataLogViewLeftCursor(nullptr);
        EXPECT_LE(TUiStateStatus::m_activePort, 5) << int(start);
        // Position 5 is accepted with whatever source it has. Any other end must be position 0
        // with source 6, the pair that ResetSlidePositions also sets.
        if (TUiStateStatus::m_activePort != 5) {
            EXPECT_EQ(TUiStateStatus::m_activePort, 0) << int(start);
            EXPECT_EQ(TUiStateStatus::dataSrc, 6) << int(start);
        }
    }
}

class Totalizers : public Slides {
protected:
    // Five usable software totalizers: ports 1 and 2, the internal input
    // and both module inputs.
    void FiveTotalizers() {
        TLivePgm pgm;
        pgm.Channel(0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_FLOW);
        pgm.Channel(1, DATA_SRC_PORT2, SENSOR_KIRVAN, PARAM_FLOW);
        pgm.Channel(2, DATA_SRC_LOGGER, SENSOR_LOGGER, 25);
        pgm.Channel(3, DATA_SRC_IO_MODULE, SENSOR_IO_MODULE, 23);
        pgm.Channel(4, DATA_SRC_IO_MODULE, SENSOR_IO_MODULE, 24);
        pgm->PutAIIntChanEn(1);
        pgm->PutAIIntChanParamType(PARAM_FLOW);
        for (u32 in = 0; in < 2; ++in) {
            pgm->PutAIChanEn(in, 1);
            pgm->PutAIChanParamType(in, PARAM_FLOW);
        }
        // Totalizers 2 and 3 stay disabled, so the five usable ones are not consecutive and the
        // page has to skip the gap.
        for (u32 t : {0u, 1u, 4u, 5u, 6u}) pgm->PutVirtualTotEnableFlag(t, 1);
        pgm->PutVirtualTotDisplayUnit(1, UM_AF);
        pgm->PutVirtualTotScallingFactor(0, 7);
        pgm.Apply();
        TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_KIRVAN);
        TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_KIRVAN);
    }
};

TEST_F(Totalizers, FiveGiveFourTilesThenOneAndBothArrowsStepForward) {
    Slideshow(0, 1, 1, 1, 5);
    FiveTotalizers();
    Open(TUiStatusSlides::NewTotalizerSlides());
    TScreenView v = Screen();
    EXPECT_EQ(v.headings, (std::vector<std::string>{"Totalizers"}));
    EXPECT_EQ(v.Tags(), (std::vector<long>{31, 31, 29, 29}));
    ASSERT_EQ(v.rows.size(), 4u);
    EXPECT_NE(v.rows[0].Text(0).find("x0.1"), std::string::npos);
    EXPECT_NE(v.rows[1].Text(2).find("0.00000"), std::string::npos);  // acre-feet: 5 decimals
    EXPECT_NE(v.rows[2].Text(2).find("0.00"), std::string::npos);
    // With five totalizers the pages hold 4 and 1, and after the last one the first follows again,
    // whichever arrow is pressed.
    Keys("> ~");
    EXPECT_EQ(Screen().Tags(), (std::vector<long>{29}));
    Keys("< ~");
    EXPECT_EQ(Screen().rows.size(), 4u);
    Keys("< ~");
    EXPECT_EQ(Screen().rows.size(), 1u);
}

TEST_F(Totalizers, AUnitAPcWroteOutsideTheVolumeUnitsShowsDashes) {
    Slideshow(0, 1, 1, 1, 5);
    FiveTotalizers();
    // Offset 1 in the record of totalizer 4 is its unit. After totalizers 0 and 1 it is the third
    // usable one, hence row 2 below.
    PokeLive(TPgmSettings::GetBlockDef(BK_TOT).base + 4 * TPgmSettings::GetBlockDef(BK_TOT).stride + 1, 55);
    Open(TUiStatusSlides::NewTotalizerSlides());
    const TScreenView v = Screen();
    ASSERT_EQ(v.rows.size(), 4u);
    EXPECT_NE(v.rows[2].Text(2).find("---"), std::string::npos);
    EXPECT_EQ(v.rows[2].Text(3), "---");
}

}  // namespace
