#pragma once
#include "ELngMess.h"
#include "TNumberSpinItem.h"
#include "TSpinner.h"
#include "TTextSpinner.h"
#include "TTimeDate.h"

// A date as year, month and day fields in the order of a date/time format,
// which may follow a format choice on another line of the window.
class TDateSpinner : public TSpinner {
public:
    static constexpr u16 kFirstYear = 1970;
    static constexpr u16 kLastYear = 2069;

    TDateSpinner(TTimeDate& date, TimeDateFormatT format);
    TDateSpinner(TTimeDate& date, const TTextSpinner* linked);

    void BuildSpinList(char force) override;
    // Takes the fields into the date and corrects the day; always valid.
    char Validate() override;
    TTimeDate& Date() { return m_date; }
    ELngMess FormatID() const { return m_format; }

    // The format text that decides the field order: 501, 503 or 505.
    static ELngMess FormatText(TimeDateFormatT format);

private:
    TTimeDate m_date;
    ELngMess m_format;
    const TTextSpinner* m_linked;
    TNumberSpinItem* m_dayItem;
    TNumberSpinItem* m_monthItem;
    TNumberSpinItem* m_yearItem;
};
