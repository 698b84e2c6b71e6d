#pragma once
#include "TString.h"
#include "Types.h"

class TLogCopy;
class TLogViewWin;
class TSelectButton;

// The paging of the log viewers over their copy (newest first): pages of at
// most 10 rows, day header rows counted, built forward from a record or
// backward to one, and the jumps of the options screen. What differs
// between the viewers comes in as parameters.
//
// The view offset is the record in the first data row; a negative one asks
// for the page that ends with the oldest record. It is 32 bits wide: a copy
// holds up to 65535 records and every one of them must be reachable.
class TLogPaging {
public:
    static constexpr s32 kOldest = -1;

    // A data row for record i of the copy, its time of day already formatted.
    typedef TSelectButton* (*RowFuncT)(const TLogCopy& copy, u32 i, const TString& timeOfDay);

    struct ParamsT {
        RowFuncT row;
        u8 withSeconds;       // time of day in data rows
        u8 keepSelection;     // a rebuild selects the record selected before
        u8 lastAfterPageUp;   // page up selects the last data row, else the first row
        u8 oldestWhenBefore;  // a date before every record shows the oldest, else keeps the page
    };

    explicit TLogPaging(const ParamsT& p) : m_p(p) {}

    // On entering the list and on every return to it.
    void Acquire(TLogViewWin* w, const TLogCopy& copy, s32& offset) const;
    // 1 when a new page was built, 0 when there is none that way.
    char PageDown(TLogViewWin* w, const TLogCopy& copy, s32& offset) const;
    char PageUp(TLogViewWin* w, const TLogCopy& copy, s32& offset) const;
    // The first record shown at or before target (a shown time); none: the
    // oldest or the offset unchanged, as the viewer pages.
    void JumpToTime(const TLogCopy& copy, s32& offset, u32 target) const;

    // The stored time as the user sees it (user time offset added).
    static s64 ShownTime(u32 stored);
    static TString DateText(u32 stored);
    static TString TimeText(u32 stored, char withSeconds);
    static TString DateTimeText(u32 stored);

private:
    bool SameDay(const TLogCopy& copy, u32 a, u32 b) const;
    bool AddHeader(TLogViewWin* w, const TLogCopy& copy, u32 i, int at) const;
    bool AddRow(TLogViewWin* w, const TLogCopy& copy, u32 i, int at) const;
    // Appends records from s on, the reference day that of record ref.
    void Forward(TLogViewWin* w, const TLogCopy& copy, u32 s, u32 ref) const;
    void Backward(TLogViewWin* w, const TLogCopy& copy, u32 e) const;
    // Offset, scroll bar, date heading and selection after a build.
    void Finish(TLogViewWin* w, const TLogCopy& copy, s32& offset, bool lastDataRow, long keepTag) const;
    static int LastDataRow(const TLogViewWin* w);
    static void Empty(TLogViewWin* w, s32& offset);

    ParamsT m_p;
};
