#include "TAssertRecorder.h"
#include "TIoScreenFixture.h"
#include "TIoScreens.h"
#include "TPgmFile.h"
#include "TUiStateAoBasic.h"
#include "TUiStateAoCalib.h"
#include "TUiStateAoOutputs.h"
#include "TUiStateAoSetup.h"
#include "TUiStateExtIOSetup.h"
#include "TUiStateRT5404CalState.h"

namespace {

class Basic : public TIoScreenFixture {
protected:
    void Start(TIoTwin::TwinT twin = TIoTwin::TWIN_INTERNAL, u32 chan = 0) { Open(new TUiStateAoBasic(twin, chan)); }
};

TEST_F(Basic, RowsFollowTheEnableAndTheSource) {
    struct CaseT {
        bool on;
        bool inUse;
        std::vector<long> tags;
    };
    const CaseT cases[] = {
        {false, true, {533}},
        {true, false, {533, 571, 572}},
        {true, true, {533, 568, 569, 570, 550, 571, 572}},
    };
    for (const CaseT& c : cases) {
        PcWrites([&](TPgmSettings& p) {
            p.RestoreIntAO(0);
            p.PutAOIntChanEn(0, c.on ? 1 : 0);
            if (c.inUse) {
                LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
            } else {
                p.Wr8(TPgmSettings::OFF_LOG_CHAN, 255);
            }
        });
        Start();
        const TScreenView v = Screen();
        EXPECT_EQ(v.Tags(), c.tags) << v.text;
        if (c.on && !c.inUse) {
            EXPECT_EQ(v.Row(571)->Text(1), "None");
        }
        Keys("M");
    }
}

// A source on sensor port 3 of a two-port logger: nothing is known of a
// sensor there, so the values show as stored without unit and places; the
// board names no source, the module the parameter alone, and the module's
// source list ends before that channel.
TEST_F(Basic, ASourceOnAPortTheLoggerLacks) {
    struct CaseT {
        TIoTwin::TwinT twin;
        u8 model;
        const char* source;
        const char* low;
        std::vector<long> sources;
    };
    const CaseT cases[] = {
        {TIoTwin::TWIN_INTERNAL, 0, "", "2", {802, 0, 1, 2}},
        {TIoTwin::TWIN_MODULE, 0, "Level", "2", {802, 0}},
        {TIoTwin::TWIN_INTERNAL, 1, "Level 3", "2.00 in", {802, 0, 1, 2}},
        {TIoTwin::TWIN_MODULE, 1, "Level 3", "2.00 in", {802, 0, 1, 2}},
    };
    for (const CaseT& c : cases) {
        Model(c.model);
        PcWrites([&](TPgmSettings& p) {
            const TIoTwin::TraitsT& t = TIoTwin::Of(c.twin);
            (p.*t.restoreAo)(0);
            (void)(p.*t.putEn)(0, 1);
            LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
            LogChannel(p, 1, DATA_SRC_PORT3, PARAM_LEVEL);
            LogChannel(p, 2, DATA_SRC_PORT1, PARAM_LEVEL);
            (void)(p.*t.putSrc)(0, 1);
            (void)(p.*t.putLowPv)(0, 2.0f);
            (void)(p.*t.putHighPv)(0, 12.0f);
        });
        Start(c.twin);
        const std::string what = std::to_string(c.twin) + "/" + std::to_string(c.model);
        TScreenView v = Screen();
        EXPECT_EQ(v.Tags(), (std::vector<long>{533, 568, 569, 570, 550, 571, 572})) << what << v.text;
        EXPECT_EQ(v.Row(571)->Text(1), c.source) << what;
        EXPECT_EQ(v.Row(568)->Text(1), c.low) << what;
        Keys("Dx5 R");
        v = Screen();
        EXPECT_EQ(v.Tags(), c.sources) << what << v.text;
        Keys("M");
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// Kept as it was: an end equal to the other is silently not stored.
TEST_F(Basic, AnEqualEndIsNotStoredAndMenuStoresTheRest) {
    PcWrites([](TPgmSettings& p) {
        p.PutAOIntChanEn(0, 1);
        LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
        p.PutAOIntChanHighPrcsVal(0, 5.0f);
    });
    Start();
    Keys("D R <x4 #0050 R");
    EXPECT_EQ(Screen().Row(568)->Text(1), "0.0 volts") << Screen().text;
    Keys("D R R");  // high: 5.0 kept, scale: 4-20 kept
    Keys("D R D R");  // transfer 23.0, then the power row
    EXPECT_EQ(Screen().title, "Basic Settings");
    Keys("Dx3 R D R");  // Power Mode: Internal
    Keys("M");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanLowPrcsVal(0), 0.0f);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanLoopPwr(0), 1);
    EXPECT_TRUE(m_int.Refreshed());
}

// A two-output board: an output 3 a PC switched on goes back to its
// defaults when the list is left.
TEST_F(Basic, LeavingOnATwoOutputBoardRestoresOutput3) {
    Model(0);
    PcWrites([](TPgmSettings& p) {
        p.PutAOIntChanEn(2, 1);
        p.PutAOIntChanErrLoopVal(2, 5.0f);
    });
    Start();
    Keys("L");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanEn(2), 0);
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanErrLoopVal(2), 23.0f);
}

// Kept as it was: the source editor takes the live program again when it
// changed, and with it edits not yet stored go.
TEST_F(Basic, TheSourceEditorTakesTheLiveProgramAgain) {
    PcWrites([](TPgmSettings& p) {
        p.PutAOIntChanEn(0, 1);
        LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
        LogChannel(p, 1, DATA_SRC_PORT2, PARAM_LEVEL);
    });
    Start();
    Keys("Dx6 R D R");  // Power Mode: Internal, in the copy
    EXPECT_EQ(Screen().Row(572)->Text(1), "Internal");
    PcWrites([](TPgmSettings& p) { p.PutAOIntChanSrc(0, 1); });
    Keys("U R");
    EXPECT_EQ(Screen().SelectedTag(), 1) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().Row(572)->Text(1), "External");
    EXPECT_EQ(Screen().Row(571)->Text(1), "Level 2");
}

// A scale under which the stored calibration would give counts out of
// range is refused at once, not with the whole copy at the end.
TEST_F(Basic, AScaleTheCalibrationCannotTakeIsRefused) {
    m_mfg.gain = 163.8f;
    m_mfg.offset = -500.0f;
    PcWrites([](TPgmSettings& p) {
        p.PutAOIntChanEn(0, 1);
        LogChannel(p, 0, DATA_SRC_LOGGER, PARAM_SUPPLY_VOLTAGE);
        p.PutAOIntChanMeasuredLow(0, 2.0f);
        p.PutAOIntChanMeasuredHigh(0, 18.0f);
    });
    Start();
    Keys("Dx3 R D R");
    EXPECT_EQ(Screen().headings.at(0), "Setting failed") << Screen().text;
    Keys("R");
    EXPECT_EQ(Screen().title, "Analog Output 1");
    Keys("L M");
    EXPECT_EQ(TPgmFile::GetPgm()->GetAOIntChanScale(0), 1);
}

// What a PC writes through file 23 is not checked for these fields: every
// screen opens and goes through without an assertion.
TEST_F(Basic, BadProgramValuesReachNoAssertion) {
    PcWrites([](TPgmSettings& p) {
        for (u32 off : {TPgmSettings::OFF_AO_INT, TPgmSettings::OFF_AO}) {
            p.Wr8(off, 1);       // on
            p.Wr8(off + 1, 20);  // source
            p.Wr8(off + 2, 5);   // scale
            p.Wr8(off + 3, 7);   // loop power
        }
        p.Wr8(TPgmSettings::OFF_AO_INT + TPgmSettings::AO_SIZE + 1, 0);
        p.Wr8(TPgmSettings::OFF_AO_INT + TPgmSettings::AO_SIZE, 1);
        LogChannel(p, 0, DATA_SRC_LOGGER, 30);
        LogChannel(p, 1, 9, PARAM_LEVEL);
    });
    for (TIoTwin::TwinT twin : {TIoTwin::TWIN_INTERNAL, TIoTwin::TWIN_MODULE}) {
        Open(new TUiStateAoOutputs(twin));
        Keys("R R");  // the setup wizard: enable, source list
        Keys("R R R R R R R R R L M");
        Open(new TUiStateAoBasic(twin, 0));
        Keys("Dx2 R R D R Dx9 M");
        Open(new TUiStateAoBasic(twin, 1));
        Keys("R R D R R M");
        Open(new TUiStateAoCalib(twin, 0, nullptr));
        Keys("R R R L R R R M");
    }
    Open(new TUiStateExtIOSetup());
    Keys("D R M");
    Open(new TUiStateRT5404CalState());
    Keys("R R R M");
    EXPECT_EQ(TAssertRecorder::Count(), 0u) << TAssertRecorder::All().front().module;
}

}  // namespace
