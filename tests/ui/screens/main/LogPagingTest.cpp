// The log viewers' paging on a copy of made-up records: day groups under a
// user time offset, full pages, page up completed forward, the jumps, a copy
// past 32767 records and an empty copy.
#include <algorithm>
#include <string>
#include <vector>

#include "TGenSettings.h"
#include "TListHarness.h"
#include "TLeBytes.h"
#include "TLogCopy.h"
#include "TLogPaging.h"
#include "TLogViewWin.h"
#include "TSelectButton.h"
#include "TTimeDate.h"
#include "UtilLinks.h"

namespace {

// 2026-12-21 00:00:00 UTC in seconds since 2000.
constexpr u32 kDec21 = 851126400;
constexpr u32 kHour = 3600;
constexpr u32 kDay = 86400;

char PageNone(TBaseWin*) { return 0; }

TSelectButton* Row(const TLogCopy&, u32 i, const TString& time) {
    return TSelectButton::EventLogItem(time, TString(unsigned(i), 1));
}

const TLogPaging::ParamsT kEvent = {Row, 0, 1, 1, 1};
const TLogPaging::ParamsT kSample = {Row, 0, 0, 0, 0};

class LogPaging : public TListHarness {
protected:
    void SetUp() override {
        TListHarness::SetUp();
        ASSERT_TRUE(timeOffsetLinkG->PutTimeOffsetSecs(0));
        m_win = Show(new TLogViewWin(PageNone, PageNone, nullptr));
    }
    // Records with these stored times, oldest first as a log gives them.
    void Fill(const std::vector<u32>& oldestFirst) {
        u8* p = m_copy.Prepare(u32(oldestFirst.size()));
        for (size_t i = 0; i < oldestFirst.size(); ++i) TLeBytes::PutU32(p + 16 * i + 2, oldestFirst[i]);
        m_copy.Done(u32(oldestFirst.size()));
    }
    // One day after another, newest day first: n[d] records an hour apart.
    void Days(const std::vector<u32>& perDay) {
        std::vector<u32> t;
        for (size_t d = perDay.size(); d-- > 0;) {
            for (u32 k = perDay[d]; k-- > 0;) t.push_back(kDec21 - u32(d) * kDay + 12 * kHour + k * 60);
        }
        std::vector<u32> oldest(t.begin(), t.end());
        std::sort(oldest.begin(), oldest.end());
        Fill(oldest);
    }
    // "3" a data row of record 3, "H" a day header; "*" marks the selection.
    std::string Page() const {
        std::string s;
        for (int i = 0; i < m_win->ListCount(); ++i) {
            const TSelectButton* b = m_win->ButtonByIx(i);
            if (!s.empty()) s += ' ';
            s += b->ButtonType() == LINE_HEADER_ITEM ? std::string("H") : std::to_string(b->Tag());
            if (i == m_win->SelectedIx()) s += '*';
        }
        return s;
    }
    static std::wstring Date(u8 day) {
        return TTimeDate::DateString(TTimeDate(0, 0, 0, DECEMBER, day, 2026, SUNDAY), genSettingsG.GetTimeDateFormat());
    }

    TLogViewWin* m_win = nullptr;
    TLogCopy m_copy{16, 2};
    s32 m_offset = 0;
};

TEST_F(LogPaging, DayHeadersFollowTheShownDateUnderAUserOffset) {
    ASSERT_TRUE(timeOffsetLinkG->PutTimeOffsetSecs(-25200));
    // Shown (stored - 7 h): 19th 23:00, 20th 01:00, 20th 23:59, 21st 00:00, 21st 00:01.
    Fill({kDec21 - kDay + 6 * kHour, kDec21 - kDay + 8 * kHour, kDec21 + 7 * kHour - 60, kDec21 + 7 * kHour,
          kDec21 + 7 * kHour + 60});
    TLogPaging(kSample).Acquire(m_win, m_copy, m_offset);
    EXPECT_EQ(Page(), "0* 1 H 2 3 H 4");
    EXPECT_EQ(std::wstring(m_win->Header()->LabelText()), Date(21));
    EXPECT_EQ(std::wstring(m_win->ButtonByIx(2)->LabelText()), Date(20));
    EXPECT_EQ(std::wstring(m_win->ButtonByIx(5)->LabelText()), Date(19));
    EXPECT_FALSE(m_win->ButtonByIx(2)->Enabled());
    // Rows show the shown time of day.
    EXPECT_EQ(std::wstring(m_win->ButtonByIx(3)->LabelText()),
              TTimeDate::TimeString(TTimeDate(0, 59, 23, DECEMBER, 20, 2026, SUNDAY), genSettingsG.GetTimeDateFormat(), 0));
}

TEST_F(LogPaging, PagesEndOnAHeaderAndPageUpIsCompletedForward) {
    // 9 records on the newest day, then 12 on the day before.
    Days({9, 12});
    const TLogPaging p(kEvent);
    p.Acquire(m_win, m_copy, m_offset);
    EXPECT_EQ(Page(), "0* 1 2 3 4 5 6 7 8 H");
    ASSERT_EQ(p.PageDown(m_win, m_copy, m_offset), 1);
    EXPECT_EQ(Page(), "9* 10 11 12 13 14 15 16 17 18");
    EXPECT_EQ(m_offset, 9);
    // Back up: built backward to record 0, completed forward with the header.
    ASSERT_EQ(p.PageUp(m_win, m_copy, m_offset), 1);
    EXPECT_EQ(Page(), "0 1 2 3 4 5 6 7 8* H");
    EXPECT_EQ(p.PageUp(m_win, m_copy, m_offset), 0);

    // From a page that starts at record 2 up: records 0 and 1, then forward.
    Days({4, 17});
    m_win->ClearList();
    m_offset = 2;
    p.Acquire(m_win, m_copy, m_offset);
    EXPECT_EQ(Page(), "2* 3 H 4 5 6 7 8 9 10");
    ASSERT_EQ(p.PageUp(m_win, m_copy, m_offset), 1);
    EXPECT_EQ(Page(), "0 1 2 3 H 4 5 6 7 8*");
    EXPECT_EQ(m_offset, 0);
    // The sample viewer selects the first row instead.
    m_offset = 2;
    TLogPaging(kSample).Acquire(m_win, m_copy, m_offset);
    ASSERT_EQ(TLogPaging(kSample).PageUp(m_win, m_copy, m_offset), 1);
    EXPECT_EQ(Page(), "0* 1 2 3 H 4 5 6 7 8");
}

TEST_F(LogPaging, OldestPageStartsWithADataRowAndDownStopsThere) {
    Days({3, 9});
    const TLogPaging p(kSample);
    m_offset = TLogPaging::kOldest;
    p.Acquire(m_win, m_copy, m_offset);
    // The header above record 3 would be the top row: left out.
    EXPECT_EQ(Page(), "3* 4 5 6 7 8 9 10 11");
    EXPECT_EQ(m_offset, 3);
    EXPECT_EQ(p.PageDown(m_win, m_copy, m_offset), 0);
    // All on one page: neither way pages.
    Days({4});
    m_offset = 0;
    p.Acquire(m_win, m_copy, m_offset);
    EXPECT_EQ(Page(), "0* 1 2 3");
    EXPECT_EQ(p.PageDown(m_win, m_copy, m_offset), 0);
    EXPECT_EQ(p.PageUp(m_win, m_copy, m_offset), 0);
}

TEST_F(LogPaging, ARebuildKeepsTheSelectedRecordWhereTheViewerAsks) {
    Days({3, 9});
    const TLogPaging p(kEvent);
    p.Acquire(m_win, m_copy, m_offset);
    m_win->SelectedIx(5);  // record 4
    p.Acquire(m_win, m_copy, m_offset);
    EXPECT_EQ(Page(), "0 1 2 H 3 4* 5 6 7 8");
    TLogPaging(kSample).Acquire(m_win, m_copy, m_offset);
    EXPECT_EQ(Page(), "0* 1 2 H 3 4 5 6 7 8");
}

TEST_F(LogPaging, DateJumpsBeforeAndAfterEveryRecord) {
    Days({2, 2, 2});
    const u32 newest = m_copy.Time(0);
    const u32 oldest = m_copy.Time(5);
    struct Case {
        const char* name;
        const TLogPaging::ParamsT* params;
        u32 target;
        s32 expected;  // from offset 3
    } cases[] = {
        {"after every record: newest", &kEvent, newest + kDay, 0},
        {"at a record", &kEvent, m_copy.Time(2), 2},
        {"just before a record: the next older", &kEvent, m_copy.Time(2) - 1, 3},
        {"before every record, event: oldest", &kEvent, oldest - 1, 5},
        {"before every record, sample: kept", &kSample, oldest - 1, 3},
        {"after every record, sample", &kSample, newest, 0},
    };
    for (const Case& c : cases) {
        m_offset = 3;
        TLogPaging(*c.params).JumpToTime(m_copy, m_offset, c.target);
        EXPECT_EQ(m_offset, c.expected) << c.name;
    }
    // The target is a shown time.
    ASSERT_TRUE(timeOffsetLinkG->PutTimeOffsetSecs(3600));
    m_offset = 5;
    TLogPaging(kEvent).JumpToTime(m_copy, m_offset, m_copy.Time(2) + 3600);
    EXPECT_EQ(m_offset, 2);
}

TEST_F(LogPaging, EveryRecordOfALargeCopyIsReachable) {
    std::vector<u32> t(40000);
    for (u32 i = 0; i < t.size(); ++i) t[i] = kDec21 - 60 * (u32(t.size()) - 1 - i);
    Fill(t);
    const TLogPaging p(kSample);
    m_offset = 32760;
    p.Acquire(m_win, m_copy, m_offset);
    while (m_offset <= 32767) ASSERT_EQ(p.PageDown(m_win, m_copy, m_offset), 1);
    EXPECT_GT(m_offset, 32767);
    EXPECT_EQ(m_win->ButtonByIx(0)->Tag(), u32(m_offset));
    p.JumpToTime(m_copy, m_offset, m_copy.Time(39000));
    EXPECT_EQ(m_offset, 39000);
    p.Acquire(m_win, m_copy, m_offset);
    EXPECT_EQ(m_win->ButtonByIx(0)->Tag(), 39000u);
    // An offset past the copy starts again at the newest.
    m_offset = 40000;
    p.Acquire(m_win, m_copy, m_offset);
    EXPECT_EQ(m_offset, 0);
}

TEST_F(LogPaging, AnEmptyCopyShowsNothingAndPagesNowhere) {
    Fill({});
    for (const TLogPaging::ParamsT* params : {&kEvent, &kSample}) {
        const TLogPaging p(*params);
        for (s32 start : {0, TLogPaging::kOldest, 7}) {
            m_offset = start;
            p.Acquire(m_win, m_copy, m_offset);
            EXPECT_EQ(m_win->ListCount(), 0);
            EXPECT_TRUE(m_win->Header()->LabelText().IsEmpty());
            EXPECT_EQ(m_offset, 0);
            EXPECT_EQ(p.PageUp(m_win, m_copy, m_offset), 0);
            EXPECT_EQ(p.PageDown(m_win, m_copy, m_offset), 0);
            m_offset = TLogPaging::kOldest;
            p.JumpToTime(m_copy, m_offset, kDec21);
            EXPECT_EQ(m_offset, 0);
        }
    }
}

}  // namespace
