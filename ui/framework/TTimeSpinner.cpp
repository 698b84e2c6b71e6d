/*
 * Edits a time through number fields whose layout depends on the format. m_time is the lasting
 * value: BuildSpinList makes the fields from it, and Validate reads them back before it lets the
 * fields be rebuilt in a changed format.
 */
#include "TTimeSpinner.h"

#include "TConstSpinItem.h"

namespace {

constexpr u32 TEXT_AM = 508;
constexpr u32 TEXT_PM = 509;

bool TwelveHour(ELngMess format) { return format == TTextSpinner::kFormatMdy12 || format == TTextSpinner::kFormatYmd12 || format == TTextSpinner::kFormatDmy12; }

// The date order does not matter to a time, so the six formats reduce to one 12-hour and one
// 24-hour id.
ELngMess FormatText(TimeDateFormatT format) {
    const bool twentyFour = format == MMDDYY_24H || format == YYMMDD_24H || format == DDMMYY_24H;
    return static_cast<ELngMess>(twentyFour ? TTextSpinner::kFormatMdy24 : TTextSpinner::kFormatMdy12);
}

}  // namespace

const ELngMess TTimeSpinner::m_amPm[] = {static_cast<ELngMess>(TEXT_AM), static_cast<ELngMess>(TEXT_PM),
                                         static_cast<ELngMess>(0)};

TTimeSpinner::TTimeSpinner(const TTimeDate& time, TimeDateFormatT format)
    : m_time(time), m_format(FormatText(format)), m_linked(nullptr), m_twelveHour(0), m_hourItem(nullptr),
      m_minuteItem(nullptr), m_amPmItem(nullptr) {
    // Forced, because without a linked choice an unforced call builds nothing and the item
    // pointers would stay null.
    BuildSpinList(1);
}

TTimeSpinner::TTimeSpinner(const TTimeDate& time, const TTextSpinner* linked)
    : m_time(time), m_format(static_cast<ELngMess>(TTextSpinner::kFormatMdy12)), m_linked(linked), m_twelveHour(0),
      m_hourItem(nullptr), m_minuteItem(nullptr), m_amPmItem(nullptr) {
    BuildSpinList(1);
}

void TTimeSpinner::BuildSpinList(char force) {
    if (!TTextSpinner::FollowFormat(m_linked, m_format, force)) return;
    ClearItems();
    m_minuteItem = new TNumberSpinItem(0, 59, m_time.m_minute, 2, 2, 1);
    m_amPmItem = nullptr;
    m_twelveHour = TwelveHour(m_format) ? 1 : 0;
    if (m_twelveHour) {
        // Hour 0 shows as 12 and 13 as 1; the A/P item keeps the half of the day.
        const u16 h = static_cast<u16>(m_time.m_hour % 12);
        m_hourItem = new TNumberSpinItem(1, 12, h == 0 ? 12 : h, 2, 2, 1);
    } else {
        m_hourItem = new TNumberSpinItem(0, 23, m_time.m_hour, 2, 2, 1);
    }
    AddItem(m_hourItem);
    AddItem(new TConstSpinItem(TString(L":"), 1));
    AddItem(m_minuteItem);
    if (m_twelveHour) {
        m_amPmItem = new TTextSpinItem(m_amPm, m_time.m_hour >= 12 ? 1 : 0, 1);
        AddItem(m_amPmItem);
    }
}

char TTimeSpinner::Validate() {
    u16 hour = m_hourItem->Value();
    if (m_twelveHour) {
        // The modulo comes before the addition: 12 P gives 0 + 12 = 12, and 12 A gives 0.
        hour = static_cast<u16>(hour % 12);
        if (m_amPmItem->StringID() == TEXT_PM) hour = static_cast<u16>(hour + 12);
    }
    m_time.m_hour = static_cast<u8>(hour);
    m_time.m_minute = static_cast<u8>(m_minuteItem->Value());
    // Must follow the two stores above: a rebuild fills the new fields from m_time, and would
    // otherwise bring back the values from before the edit.
    BuildSpinList(0);
    return 1;
}
