#pragma once
#include <ctime>
#include <string>
#include "Types.h"

enum MonthT : u32 {
    JANUARY = 1, FEBRUARY, MARCH, APRIL, MAY, JUNE, JULY, AUGUST, SEPTEMBER, OCTOBER, NOVEMBER, DECEMBER
};

// As in the broken-down time of libc: 0 = Sunday.
enum DayOfWeekT : u32 { SUNDAY = 0, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY };

// The six date and time formats of the general settings. Formats 0, 2 and 4
// use the 12-hour clock; any other value is shown as a 24-hour format.
enum TimeDateFormatT : s32 {
    MMDDYY_12H = 0,
    MMDDYY_24H = 1,
    YYMMDD_12H = 2,
    YYMMDD_24H = 3,
    DDMMYY_12H = 4,
    DDMMYY_24H = 5,
    TIME_DATE_FORMAT_COUNT = 6,
};

// Index into Timezone_Offset; the general settings offer zones 0-83.
enum TimeZoneT : u32 { TIME_ZONE_DEFAULT = 8, TIME_ZONE_COUNT = 84 };

// Offset from UTC in seconds of each time zone.
extern const s32 Timezone_Offset[TIME_ZONE_COUNT];

// The calendar record and the system's one time scale: u32 seconds since
// 2000-01-01 00:00:00 on the system clock, which runs at UTC (the process
// keeps libc's local zone at UTC, so the local-time conversions are UTC).
// Only the display time adds the user time offset. As an argument of the
// breakdowns and of the same-day and same-hour tests, 0 seconds means now.
class TTimeDate {
public:
    // 2000-01-01 01:00:00.
    constexpr TTimeDate()
        : m_second(0), m_minute(0), m_hour(1), m_month(JANUARY), m_day(1), m_year(2000), m_dayOfWeek(SUNDAY) {}
    constexpr TTimeDate(u8 second, u8 minute, u8 hour, MonthT month, u8 day, u16 year, DayOfWeekT dayOfWeek)
        : m_second(second), m_minute(minute), m_hour(hour), m_month(month), m_day(day), m_year(year),
          m_dayOfWeek(dayOfWeek) {}
    // A time of day or duration: hours and minutes only, every other field 0.
    explicit constexpr TTimeDate(u16 minutes)
        : m_second(0), m_minute(static_cast<u8>(minutes % 60)), m_hour(static_cast<u8>(minutes / 60)),
          m_month(static_cast<MonthT>(0)), m_day(0), m_year(0), m_dayOfWeek(SUNDAY) {}

    static u32 GetSecondsSince2K();
    // Distance from 2000, so a record before 2000 is not negative.
    static u32 BuildToSecsSince2K(const TTimeDate& r);
    static u32 ElapsedSeconds(const TTimeDate& a, const TTimeDate& b);
    static void BuildFromSecsSince2K(TTimeDate& r, u32 secs);
    static void BuildFromSecsSince2KWithZoneOffset(TTimeDate& r, u32 secs);
    static void BuildFromSecsSince2K(tm& t, u32 secs);
    static void BuildFromSecsSince2KWithZoneOffset(tm& t, u32 secs);
    static void BuildToStdTimeSruct(const TTimeDate& r, tm& t);
    static void BuildFromStdTimeSruct(TTimeDate& r, const tm& t);

    // Weeks are 604800-second blocks from 2000-01-01, Saturday to Friday.
    static bool IsSameWeek(u32 a, u32 b);
    static bool IsSameDay(u32 a, u32 b);
    static bool IsSameHour(u32 a, u32 b);

    static bool IsLeapYear(const TTimeDate& r);
    // 0 for a month outside 1-12.
    static u8 DaysInMonth(const TTimeDate& r);
    // Upper bounds only: month at most 12, day at most DaysInMonth.
    static bool IsValid(const TTimeDate& r);

    static std::wstring TimeString(const TTimeDate& r, TimeDateFormatT format, char withSeconds);
    static std::wstring DateString(const TTimeDate& r, TimeDateFormatT format);
    static std::wstring DateTimeString(const TTimeDate& r, TimeDateFormatT format);
    static std::wstring DateTimeStringWithSeconds(const TTimeDate& r, TimeDateFormatT format);
    static std::wstring DurationString(u16 minutes, char full);

    // Sets the system clock and the hardware clock through the shell.
    static void SetTime(TTimeDate& r);
    static void SetTime(u32 secs);
    // Makes the display time equal r by changing only the user time offset.
    static void SetDisplayTime(TTimeDate& r);
    static void SetSramOffsetTime(s32 secs);
    static s32 GetSramOffsetTime();

    u8 m_second;
    u8 m_minute;
    u8 m_hour;
    MonthT m_month;
    u8 m_day;
    u16 m_year;
    DayOfWeekT m_dayOfWeek;

    static const u16 m_monthTotals[14];

private:
    static bool Breakdown(tm& t, u32 secs, bool withOffset);

    static const TTimeDate m_ref1970;
    static const TTimeDate m_ref2000;
};
