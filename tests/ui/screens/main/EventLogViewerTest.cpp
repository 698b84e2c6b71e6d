// The event log viewer: the type menu's counts, the list and detail of the
// records the log holds, the parameter texts by kind and an empty log.
#include <cstring>

#include "TEventLog.h"
#include "TInputMultiLineWin.h"
#include "TLeBytes.h"
#include "TLogPaging.h"
#include "TUiStateEventLog.h"
#include "TViewerHarness.h"

namespace {

using K = TKbPollDriver;

class EventLogViewer : public TViewerHarness {
protected:
    void SetUp() override {
        TViewerHarness::SetUp();
    }
    void TearDown() override {
        WireLoggingStandIns();
        TViewerHarness::TearDown();
    }
    // The records of the log as the test reads them, newest first.
    std::vector<TEventMgr::EvtStruct> Records() {
        eLogG.StoreToFlash();
        std::vector<u8> b(64 * 200);
        const u16 n = eLogG.ReadRecords(TEventMgr::EVT_ALL, b.data(), u32(b.size()));
        std::vector<TEventMgr::EvtStruct> out(n);
        for (u16 i = 0; i < n; ++i) out[n - 1 - i].Decode(&b[64 * i]);
        return out;
    }
};

TEST_F(EventLogViewer, ParametersAreShownByTheirKind) {
    struct Case {
        u8 kind;
        u8 decimals;
        std::vector<u8> value;
        const wchar_t* shown;
    } cases[] = {
        {0, 0, {1, 0, 0, 0}, L"N/A"},
        {1, 0, {0xFF, 0xFF, 0xFF, 0xFF}, L"4294967295"},
        {2, 0, {0xEF, 0xBE, 0xAD, 0xDE}, L"DEADBEEF"},
        {4, 0, {0x0A, 0, 0, 0}, L"A"},
        {3, 0, {0xFE, 0xFF, 0xFF, 0xFF}, L"-2"},
        {5, 2, {0, 0, 0x48, 0x41}, L"12.50"},  // 12.5f
        {6, 3, {0, 0, 0, 0, 0, 0, 0x29, 0xC0}, L"-12.500"},
        {7, 0, {'p', 'H', 0, 'x'}, L"pH"},
        {8, 0, {1}, L"N/A"},
        {255, 0, {1}, L"N/A"},
    };
    for (const Case& c : cases) {
        u8 p[27] = {c.kind, c.decimals};
        std::memcpy(p + 2, c.value.data(), c.value.size());
        EXPECT_EQ(std::wstring(TUiStateEventLog::ParamText(p)), c.shown) << int(c.kind);
    }
    // A text that fills all 25 value bytes has no terminator: 25 characters.
    u8 full[28] = {7, 0};
    std::memset(full + 2, 'Z', 25);
    full[27] = 'X';  // the byte after the parameter is never read
    EXPECT_EQ(std::wstring(TUiStateEventLog::ParamText(full)), std::wstring(25, L'Z'));
    // The name of an id with the flag bit; an id outside the catalogue.
    EXPECT_EQ(TUiStateEventLog::EventName(0x8000 | TEventMgr::EVT_POWER_ON),
              TUiStateEventLog::EventName(TEventMgr::EVT_POWER_ON));
    EXPECT_EQ(std::wstring(TUiStateEventLog::EventName(70)), L"Unknown");
}

TEST_F(EventLogViewer, MenuCountsListAndDetailFollowTheLog) {
    for (int i = 0; i < 3; ++i) eLogG.AddEvent(TEventMgr::EVT_POWER_ON, 1);
    eLogG.AddEvent(TEventMgr::EVT_CLOCK_ADJUSTED, 1);
    Open(new TUiStateEventLog());
    // Staged events are counted; "All Events" carries the sum.
    ASSERT_EQ(List()->ListCount(), 3);
    EXPECT_EQ(Label(List(), 0), L"All Events");
    EXPECT_EQ(Value(List(), 0), L"4");
    EXPECT_EQ(List()->Tag(1), u32(TEventMgr::EVT_CLOCK_ADJUSTED));
    EXPECT_EQ(Value(List(), 1), L"1");
    EXPECT_EQ(Value(List(), 2), L"3");
    EXPECT_TRUE(Win()->TitleBar()->IsDynamicTitle());

    const std::vector<TEventMgr::EvtStruct> recs = Records();
    ASSERT_EQ(recs.size(), 4u);
    // Staged after the menu moved the stage: not in the copy (as the log
    // reads only what is in its file).
    eLogG.AddEvent(TEventMgr::EVT_POWER_ON, 1);
    Key(K::KB_RIGHT_SOFT);
    TLogViewWin* list = Log();
    ASSERT_EQ(list->ListCount(), 4);  // all on one day
    EXPECT_EQ(list->SelectedIx(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::wstring(list->ButtonByIx(i)->Text(1)), std::wstring(TUiStateEventLog::EventName(recs[i].id)));
        EXPECT_EQ(std::wstring(list->ButtonByIx(i)->Text(0)), std::wstring(TLogPaging::TimeText(recs[i].time, 0)));
    }
    // Down moves row by row; the right arrow opens the detail of that row.
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT);
    TSelectListWin* d = List();
    ASSERT_EQ(d->ListCount(), 9);
    EXPECT_EQ(Title(), L"Event Log");
    EXPECT_EQ(Label(d, 1), L"Event:");
    EXPECT_EQ(Label(d, 2), std::wstring(TUiStateEventLog::EventName(recs[1].id)));
    EXPECT_EQ(Label(d, 4), std::wstring(TLogPaging::DateTimeText(recs[1].time)));
    EXPECT_EQ(Label(d, 5), L"Param 1:");
    u8 raw[64];
    recs[1].Encode(raw);
    EXPECT_EQ(Label(d, 6), std::wstring(TUiStateEventLog::ParamText(raw + 8)));
    EXPECT_EQ(Label(d, 8), std::wstring(TUiStateEventLog::ParamText(raw + 35)));
    EXPECT_FALSE(d->PromptBar()->VisibleRight());
    // Back: the same page, the same row.
    Key(K::KB_LEFT_SOFT);
    EXPECT_EQ(Log()->SelectedIx(), 1);
    // Back again: the menu with fresh counts, the chosen type selected.
    eLogG.AddEvent(TEventMgr::EVT_CLOCK_ADJUSTED, 1);
    Key(K::KB_LEFT_SOFT);
    EXPECT_EQ(Value(List(), 0), L"6");
    EXPECT_EQ(List()->SelectedIx(), 0);
}

TEST_F(EventLogViewer, OneTypeAndTheOptionsJumps) {
    for (int i = 0; i < 12; ++i) eLogG.AddEvent(TEventMgr::EVT_POWER_ON, 1);
    eLogG.AddEvent(TEventMgr::EVT_CLOCK_ADJUSTED, 1);
    Open(new TUiStateEventLog());
    Key(K::KB_DOWN);
    Key(K::KB_DOWN);  // power on, 12 records
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Log()->ListCount(), 10);
    // Options: title and icon of the diagnostics menu; "Jump to oldest...".
    Key(K::KB_RIGHT_SOFT);
    ASSERT_EQ(List()->ListCount(), 3);
    EXPECT_EQ(Title(), L"Event Log");
    EXPECT_EQ(Win()->TitleBar()->LeftIconID(), 96u);
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Log()->ButtonByIx(0)->Tag(), 2u);
    EXPECT_EQ(Log()->ListCount(), 10);
    // "Jump to Date & Time...": now is after every record, so the newest.
    Key(K::KB_RIGHT_SOFT);
    Key(K::KB_DOWN);
    Key(K::KB_DOWN);
    Key(K::KB_RIGHT_SOFT);
    EXPECT_NE(dynamic_cast<TInputMultiLineWin*>(Win()), nullptr);
    Key(K::KB_RIGHT_SOFT);
    ASSERT_EQ(Log()->ListCount(), 10);
    EXPECT_EQ(Log()->ButtonByIx(0)->Tag(), 0u);
    // Back on the list: the type menu.
    Key(K::KB_LEFT_SOFT);
    EXPECT_EQ(List()->SelectedTag(), u32(TEventMgr::EVT_POWER_ON));
}

TEST_F(EventLogViewer, AnEmptyLogOpensAnEmptyListWhoseArrowsBeep) {
    Open(new TUiStateEventLog());
    ASSERT_EQ(List()->ListCount(), 1);
    EXPECT_EQ(Value(List(), 0), L"0");
    Key(K::KB_RIGHT_SOFT);
    EXPECT_EQ(Log()->ListCount(), 0);
    EXPECT_TRUE(Log()->Header()->LabelText().IsEmpty());
    const size_t beeps = Beeps();
    Key(K::KB_UP);
    Key(K::KB_DOWN);
    EXPECT_EQ(Beeps(), beeps + 2);
    // The jumps find nothing and read nothing.
    for (int down = 0; down < 3; ++down) {
        Key(K::KB_RIGHT_SOFT);
        for (int i = 0; i < down; ++i) Key(K::KB_DOWN);
        Key(K::KB_RIGHT_SOFT);
        if (down == 2) Key(K::KB_RIGHT_SOFT);
        ASSERT_EQ(Log()->ListCount(), 0);
        EXPECT_EQ(TUiStateEventLog::m_evtViewOffset, 0);
    }
}

}  // namespace
