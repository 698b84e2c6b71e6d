/*
 * Edits a private copy of a date through three number fields with slashes between them.
 * BuildSpinList creates the fields from the copy in the order the format asks for, and Validate
 * reads them back into it. The constructors build at once, because Validate uses the field
 * pointers without a null test.
 */
#include "TDateSpinner.h"

#include <algorithm>

#include "TConstSpinItem.h"

// Only the field order matters here, so the 12-hour and 24-hour variants share one text.
ELngMess TDateSpinner::FormatText(TimeDateFormatT format) {
    switch (format) {
        case YYMMDD_12H:
        case YYMMDD_24H:
            return static_cast<ELngMess>(TTextSpinner::kFormatYmd12);
        case DDMMYY_12H:
        case DDMMYY_24H:
            return static_cast<ELngMess>(TTextSpinner::kFormatDmy12);
        default:
            return static_cast<ELngMess>(TTextSpinner::kFormatMdy12);
    }
}

TDateSpinner::TDateSpinner(TTimeDate& date, TimeDateFormatT format)
    : m_date(date), m_format(FormatText(format)), m_linked(nullptr), m_dayItem(nullptr), m_monthItem(nullptr),
      m_yearItem(nullptr) {
    BuildSpinList(1);
}

TDateSpinner::TDateSpinner(TTimeDate& date, const TTextSpinner* linked)
    : m_date(date), m_format(static_cast<ELngMess>(TTextSpinner::kFormatMdy12)), m_linked(linked), m_dayItem(nullptr),
      m_monthItem(nullptr), m_yearItem(nullptr) {
    BuildSpinList(1);
}

void TDateSpinner::BuildSpinList(char force) {
    if (!TTextSpinner::FollowFormat(m_linked, m_format, force)) return;
    // At least 1, so that the day field never gets the range 1 to 0.
    const u16 days = std::max<u16>(TTimeDate::DaysInMonth(m_date), 1);
    m_yearItem = new TNumberSpinItem(kFirstYear, kLastYear, m_date.m_year, 4, 4, 1);
    m_monthItem = new TNumberSpinItem(1, 12, static_cast<u16>(m_date.m_month), 2, 2, 1);
    m_dayItem = new TNumberSpinItem(1, days, m_date.m_day, 2, 2, 1);
    TNumberSpinItem* order[3] = {m_monthItem, m_dayItem, m_yearItem};
    if (m_format == TTextSpinner::kFormatYmd12 || m_format == TTextSpinner::kFormatYmd24) {
        order[0] = m_yearItem;
        order[1] = m_monthItem;
        order[2] = m_dayItem;
    } else if (m_format == TTextSpinner::kFormatDmy12 || m_format == TTextSpinner::kFormatDmy24) {
        order[0] = m_dayItem;
        order[1] = m_monthItem;
        order[2] = m_yearItem;
    }
    ClearItems();
    for (int i = 0; i < 3; ++i) {
        if (i != 0) AddItem(new TConstSpinItem(TString(L"/"), 1));
        AddItem(order[i]);
    }
}

char TDateSpinner::Validate() {
    m_date.m_year = m_yearItem->Value();
    m_date.m_month = static_cast<MonthT>(m_monthItem->Value());
    m_date.m_day = static_cast<u8>(m_dayItem->Value());
    // A day past the new month's end falls back to its last: 31 January turned to April gives 30.
    // Year and month must be stored first, as the count depends on them.
    const u8 days = TTimeDate::DaysInMonth(m_date);
    if (!TTimeDate::IsValid(m_date)) m_date.m_day = days;
    m_dayItem->Max(days);
    BuildSpinList(0);
    return 1;
}
