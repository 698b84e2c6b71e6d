/*
 * Fills a list window with one page of log records and keeps the view offset in step with it.
 * Acquire, PageDown and PageUp pick a starting record, Forward or Backward adds rows until the
 * window refuses one, and Finish derives offset, scroll position, heading and selection from the
 * result. Data rows carry their record index as tag, which tells the next paging step where to go
 * on. JumpToTime moves just the offset; the page follows at the next Acquire.
 */
#include "TLogPaging.h"

#include "TGenSettings.h"
#include "TLogCopy.h"
#include "TLogViewWin.h"
#include "TSelectButton.h"
#include "TTimeDate.h"
#include "UtilLinks.h"

namespace {
// Shown seconds since 2000 broken down; a shown time before 2000 shows as
// 2000-01-01 rather than wrapping to 2136.
TTimeDate Shown(u32 stored) {
    const s64 shown = TLogPaging::ShownTime(stored);
    TTimeDate r;
    TTimeDate::BuildFromSecsSince2K(r, shown > 0 ? u32(shown) : 1);
    return r;
}
}  // namespace

// The calendar's own source of the user time offset (the general settings
// in the program), so that shown times agree with the date spinners.
s64 TLogPaging::ShownTime(u32 stored) { return s64(stored) + timeOffsetLinkG->GetTimeOffsetSecs(); }

TString TLogPaging::DateText(u32 stored) {
    return TString(TTimeDate::DateString(Shown(stored), genSettingsG.GetTimeDateFormat()));
}

TString TLogPaging::TimeText(u32 stored, char withSeconds) {
    return TString(TTimeDate::TimeString(Shown(stored), genSettingsG.GetTimeDateFormat(), withSeconds));
}

TString TLogPaging::DateTimeText(u32 stored) {
    return TString(TTimeDate::DateTimeString(Shown(stored), genSettingsG.GetTimeDateFormat()));
}

bool TLogPaging::SameDay(const TLogCopy& copy, u32 a, u32 b) const {
    // The process's zone is UTC: a shown calendar day is a whole multiple
    // of 86400 s from 2000-01-01.
    auto day = [&](u32 i) {
        const s64 t = ShownTime(copy.Time(i));
        // Rounds down for negative times: -1 gives -1, while plain division would give 0 and merge
        // it with the day after.
        return t >= 0 ? t / 86400 : (t - 86399) / 86400;
    };
    return day(a) == day(b);
}

bool TLogPaging::AddHeader(TLogViewWin* w, const TLogCopy& copy, u32 i, int at) const {
    TSelectButton* h = TSelectButton::LineHeaderItem(DateText(copy.Time(i)), 1);
    // Never selected: the selection passes over disabled rows.
    h->Enabled(0);
    // Headers get tag 0, the same as record 0, so code reading tags must check the button type
    // first.
    return w->InsertButton(h, 0, at);
}

bool TLogPaging::AddRow(TLogViewWin* w, const TLogCopy& copy, u32 i, int at) const {
    return w->InsertButton(m_p.row(copy, i, TimeText(copy.Time(i), char(m_p.withSeconds))), i, at);
}

// With ref equal to s the page starts without a header; a ref before s puts one ahead of s if the
// day changes there.
void TLogPaging::Forward(TLogViewWin* w, const TLogCopy& copy, u32 s, u32 ref) const {
    for (u32 i = s; i < copy.Count(); ++i) {
        if (!SameDay(copy, i, ref)) {
            if (!AddHeader(w, copy, i, -1)) return;
            ref = i;
        }
        if (!AddRow(w, copy, i, -1)) return;
    }
}

void TLogPaging::Backward(TLogViewWin* w, const TLogCopy& copy, u32 e) const {
    w->ClearList();
    // Signed 64-bit, because an unsigned index would wrap at 0 and never end the loop.
    for (s64 i = e; i >= 0; --i) {
        if (!AddRow(w, copy, u32(i), 0)) break;
        // Rows go in at the top, so the header of record i is inserted once the newer record i - 1
        // turns out to be of another day.
        if (i > 0 && !SameDay(copy, u32(i - 1), u32(i)) && !AddHeader(w, copy, u32(i), 0)) break;
    }
    TSelectButton* top = w->ButtonByIx(0);
    // The heading already shows the top row's date, and Finish needs a data row there to read the
    // offset.
    if (top != nullptr && top->ButtonType() == LINE_HEADER_ITEM) w->RemoveButton(top);
}

int TLogPaging::LastDataRow(const TLogViewWin* w) {
    for (int i = w->ListCount() - 1; i >= 0; --i) {
        if (w->ButtonByIx(i)->ButtonType() != LINE_HEADER_ITEM) return i;
    }
    return -1;
}

void TLogPaging::Empty(TLogViewWin* w, s32& offset) {
    // Nothing to show and nothing beyond the copy read.
    offset = 0;
    w->ClearList();
    w->HeaderText(TString());
    w->SetPageScrollPos(0, 0);
}

void TLogPaging::Finish(TLogViewWin* w, const TLogCopy& copy, s32& offset, bool lastDataRow, long keepTag) const {
    TSelectButton* first = w->ButtonByIx(0);
    // A negative offset asking for the oldest page becomes a real record index here.
    offset = first != nullptr ? s32(first->Tag()) : 0;
    w->SetPageScrollPos(static_cast<unsigned short>(offset), static_cast<unsigned short>(copy.Count()));
    w->HeaderText(DateText(copy.Time(u32(offset))));
    int sel = lastDataRow ? LastDataRow(w) : 0;
    if (keepTag >= 0) {
        for (int i = 0; i < w->ListCount(); ++i) {
            const TSelectButton* b = w->ButtonByIx(i);
            if (b->ButtonType() != LINE_HEADER_ITEM && long(b->Tag()) == keepTag) sel = i;
        }
    }
    w->SelectedIx(sel);
}

void TLogPaging::Acquire(TLogViewWin* w, const TLogCopy& copy, s32& offset) const {
    if (copy.Count() == 0) return Empty(w, offset);
    // Read before the list is cleared, or the selected record would be lost.
    long keep = -1;
    if (m_p.keepSelection != 0 && w->SelectedIx() >= 0) {
        const TSelectButton* b = w->ButtonByIx(w->SelectedIx());
        if (b != nullptr && b->ButtonType() != LINE_HEADER_ITEM) keep = long(b->Tag());
    }
    if (offset >= 0) {
        if (u32(offset) >= copy.Count()) offset = 0;
        w->ClearList();
        Forward(w, copy, u32(offset), u32(offset));
    } else {
        Backward(w, copy, copy.Count() - 1);
    }
    Finish(w, copy, offset, false, keep);
}

char TLogPaging::PageDown(TLogViewWin* w, const TLogCopy& copy, s32& offset) const {
    const int last = LastDataRow(w);
    if (copy.Count() == 0 || last < 0) return 0;
    // A page can end in a header whose row no longer fitted, so the last data row counts: tag 9
    // there starts the next page at 10.
    const u32 s = w->ButtonByIx(last)->Tag() + 1;
    if (s >= copy.Count()) return 0;
    w->ClearList();
    Forward(w, copy, s, s);
    Finish(w, copy, offset, false, -1);
    return 1;
}

char TLogPaging::PageUp(TLogViewWin* w, const TLogCopy& copy, s32& offset) const {
    const TSelectButton* first = w->ButtonByIx(0);
    if (copy.Count() == 0 || first == nullptr || first->Tag() == 0) return 0;
    const u32 e = first->Tag() - 1;
    // With record 8 on top, records 7 to 0 are built and, if all share a day, 8 and 9 fill the ten
    // rows. A header removed from the top also leaves a row to fill.
    Backward(w, copy, e);
    // The newest records were reached: the page is completed forward.
    if (w->ListCount() < TLogViewWin::kMaxRows) Forward(w, copy, e + 1, e);
    Finish(w, copy, offset, m_p.lastAfterPageUp != 0, -1);
    return 1;
}

void TLogPaging::JumpToTime(const TLogCopy& copy, s32& offset, u32 target) const {
    if (copy.Count() == 0) {
        offset = 0;
        return;
    }
    for (u32 i = 0; i < copy.Count(); ++i) {
        // The copy runs newest first, so the first match is the latest record not after target.
        if (ShownTime(copy.Time(i)) <= s64(target)) {
            offset = s32(i);
            return;
        }
    }
    if (m_p.oldestWhenBefore != 0) offset = s32(copy.Count() - 1);
}
