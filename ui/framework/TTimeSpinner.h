#pragma once
#include "ELngMess.h"
#include "TNumberSpinItem.h"
#include "TSpinner.h"
#include "TTextSpinItem.h"
#include "TTextSpinner.h"
#include "TTimeDate.h"

// A time of day as hour and minute, in 24-hour form or in 12-hour form
// with an A/P choice; may follow a format choice on another line.
class TTimeSpinner : public TSpinner {
public:
    static const ELngMess m_amPm[];

    TTimeSpinner(const TTimeDate& time, TimeDateFormatT format);
    TTimeSpinner(const TTimeDate& time, const TTextSpinner* linked);

    void BuildSpinList(char force) override;
    // Takes the fields into the time (12 A is hour 0); always valid.
    char Validate() override;
    TTimeDate& Time() { return m_time; }
    bool IsTwelveHour() const { return m_twelveHour != 0; }

private:
    TTimeDate m_time;
    ELngMess m_format;
    const TTextSpinner* m_linked;
    u8 m_twelveHour;
    TNumberSpinItem* m_hourItem;
    TNumberSpinItem* m_minuteItem;
    TTextSpinItem* m_amPmItem;
};
