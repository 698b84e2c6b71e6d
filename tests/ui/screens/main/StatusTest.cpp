#include "ConfigLinks.h"
#include "TDataDef.h"
#include "TKeyScript.h"
#include "TLivePgm.h"
#include "TSensor.h"
#include "TUiStateStatus.h"
#include "TUiText.h"
#include "PegModelDump.h"
#include "L16Screen.h"
#include "PegFramework.h"
#include "TBaseWin.h"
#include "TLcdDriver.h"
#include "TTitleBar.h"
#include "TUiStateMgr.h"

namespace {

class TFakeAlarmStatus : public IAlarmStatus {
public:
    u64 AlarmStatus() override { return m_asr; }
    u64 m_asr = 0;
};

std::vector<u16> Lcd() {
    std::vector<u16> px;
    for (s16 y = 0; y < 320; ++y)
        for (s16 x = 0; x < 240; ++x) px.push_back(lcdG.GetPixel(x, y));
    return px;
}

std::string Label(SensorTypeT t) { return PegModelDump::Utf8(TUiText::Of(TDataDef::GetSensorLblID(t))); }

class Status : public TKeyScript {
protected:
    void Arrange() override {
        TUiStateStatus::ResetCounters();
        alarmStatusLinkG.Wire(&m_asr);
    }
    void TearDown() override {
        TKeyScript::TearDown();
        alarmStatusLinkG.WireStandIn();
    }
    // A logged channel on port 1 and an alarm on it.
    static void OneChannelWithAnAlarm() {
        TLivePgm pgm;
        pgm.ChanAlarm(0, 0, 1);
        pgm.Channel(0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL);
        pgm.Apply();
    }
    TFakeAlarmStatus m_asr;
};

TEST_F(Status, WithoutChannelsTheLogAndTotalizerTilesAreSkippedAndNoAlarmTileDespiteTheRegister) {
    m_asr.m_asr = 0x3;  // bits set without any alarm programmed
    Keys("S");
    TScreenView v = Screen();
    EXPECT_TRUE(v.dynamicTitle);
    EXPECT_EQ(v.Tags(), (std::vector<long>{0, 16, 17, 20, 21}));
    EXPECT_EQ(v.EnabledTags(), (std::vector<long>{21}));
    EXPECT_EQ(v.Row(17)->Text(1), "2");
    Keys("D ~4 U");
    EXPECT_EQ(Screen().SelectedTag(), 21);
    Keys("R");
    v = Screen();
    EXPECT_EQ(v.headings, (std::vector<std::string>{"Controller Status"}));
    EXPECT_EQ(v.Tags(), (std::vector<long>{75, 76, 77, 765}));
    EXPECT_EQ(v.left, "Back");
    EXPECT_EQ(v.right, "");
    Keys("L");
    EXPECT_EQ(Screen().SelectedTag(), 21);
}

TEST_F(Status, ADetectedTypeOtherThanTheAssignedOneIsMarked) {
    TLivePgm pgm;
    pgm->PutSensorTypeFromPortAssign(0, SENSOR_KIRVAN);
    pgm.Apply();
    TSensor::SetSensorType(SENSOR_PORT_1, SENSOR_ULVEX);
    TSensor::SetSensorType(SENSOR_PORT_2, SENSOR_IDENTIFYING);
    Keys("S");
    const TScreenView v = Screen();
    const TScreenView::RowT* tile = v.Row(21);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->Text(1), Label(SENSOR_ULVEX) + "\xE2\x98\x86");
    EXPECT_EQ(tile->Text(3), Label(SENSOR_IDENTIFYING));
}

TEST_F(Status, AlarmListTagsAndStatesAndTextsOutsideTheTables) {
    TLivePgm pgm;
    pgm.Channel(0, DATA_SRC_PORT1, SENSOR_KIRVAN, PARAM_LEVEL);
    pgm.ChanAlarm(0, 0, 0);
    pgm.ChanAlarm(1, 0, 9);  // a type no screen offers, from a PC
    pgm.ChanAlarm(2, 0, 4);
    pgm.SysAlarm(0, 0);
    pgm.SysAlarm(1, 12);  // a kind no screen offers, from a PC
    pgm.Apply();
    m_asr.m_asr = u64(1) << 1;
    Keys("S");
    EXPECT_EQ(Screen().EnabledTags(), (std::vector<long>{16, 17, 21}));
    Keys("D R");
    TScreenView v = Screen();
    // The rows are read by index below.
    ASSERT_EQ(v.Tags(), (std::vector<long>{0, 0, 1, 2, 0, 32, 33}));
    EXPECT_EQ(v.rows[2].Text(1), "ON");
    EXPECT_EQ(v.rows[1].Text(1), "OFF");
    EXPECT_EQ(v.rows[2].Text(2), "---");
    EXPECT_EQ(v.rows[3].Text(2), "RoC");
    EXPECT_EQ(v.rows[6].Text(0), "Unknown");
    // The list follows the register on every UI tick.
    m_asr.m_asr = u64(1) << 33;
    Keys("~");
    v = Screen();
    ASSERT_EQ(v.rows.size(), 7u);
    EXPECT_EQ(v.rows[2].Text(1), "OFF");
    EXPECT_EQ(v.rows[6].Text(1), "ON");
}

TEST_F(Status, OneTileIsRefreshedEverySecondInTurn) {
    OneChannelWithAnAlarm();
    Keys("S");
    m_asr.m_asr = 0x7;
    Keys("~2");  // the data-log tile
    EXPECT_EQ(Screen().Row(17)->Text(1), "0");
    Keys("~2");  // the alarm tile
    EXPECT_EQ(Screen().Row(17)->Text(1), "3");
}

// Each second one tile's values are read again: only a tile whose values
// changed and the clock's changed characters are drawn, and the LCD then
// holds what a redraw of the whole window gives.
TEST_F(Status, ATickRedrawsOnlyTheValuesThatChangedAndTheScreenMatchesAWholeRedraw) {
    OneChannelWithAnAlarm();
    Keys("S ~2");
    TBaseWin* w = TUiStateMgr::State()->Window();
    w->Invalidate();
    Settle();
    L16Screen& screen = *PegFramework::Screen();
    // Pixels drawn below the clock line by the script (all it drew in
    // *total); the LCD then holds what a whole redraw gives.
    const auto below = [&](const char* script, u64* total = nullptr) {
        SCOPED_TRACE(script);
        const u64 copied = screen.Statistics().pixelsCopied;
        Keys(script);
        const u64 n = screen.Statistics().pixelsCopied - copied;
        const bool low = n != 0 && screen.LastCopied().bottom > TTitleBar::kHeight - 1;
        if (total != nullptr) *total = n;
        const std::vector<u16> ticked = Lcd();
        w->Invalidate();
        Settle();
        EXPECT_TRUE(ticked == Lcd());
        return low ? n : u64(0);
    };
    // A whole round of the four tiles with nothing changed draws nothing.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0u, below("~2")) << i;
    // Three channel alarms come on: within a round, only the alarm tile.
    m_asr.m_asr = 0x7;
    u32 drawn = 0;
    for (int i = 0; i < 4; ++i) {
        const u64 n = below("~2");
        EXPECT_LT(n, u64(240 * 320 / 4)) << i;
        drawn += n != 0 ? 1 : 0;
    }
    EXPECT_EQ(1u, drawn);
    EXPECT_EQ(Screen().Row(17)->Text(1), "3");
    // A second later: the clock's seconds only.
    u64 total = 0;
    EXPECT_EQ(0u, below("+1s ~1", &total));
    EXPECT_GT(total, 0u);
}

}  // namespace
