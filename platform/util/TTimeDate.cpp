/*
 * Converts between calendar records, libc's broken-down time and seconds since 2000, formats
 * records as text, and sets the clocks. Conversions to seconds go through MakeTime, and
 * conversions from seconds go through Breakdown, which can add the user offset. SetTime changes
 * the real clocks, while SetDisplayTime leaves them alone and stores a new offset in the settings
 * and then in SRAM. Failures raise Q_FAIL and return 0, or return early without completing the
 * operation.
 */
#include "TTimeDate.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "QAssert.h"
#include "TShell.h"
#include "TSysClock.h"
#include "UtilLinks.h"

// Ordered from west to east; offsets repeat because several zones share one. The default zone,
// index 8, has -25200 s, seven hours behind UTC.
const s32 Timezone_Offset[TIME_ZONE_COUNT] = {
    -43200, -39600, -36000, -32400, -28800, -28800, -25200, -25200,
    -25200, -21600, -21600, -21600, -21600, -18000, -18000, -18000,
    -16200, -14400, -14400, -14400, -14400, -12600, -10800, -10800,
    -10800, -10800, -7200, -3600, -3600, 0, 0, 3600,
    3600, 3600, 3600, 3600, 7200, 7200, 7200, 7200,
    7200, 7200, 7200, 7200, 7200, 10800, 10800, 10800,
    10800, 10800, 12600, 14400, 14400, 14400, 14400, 16200,
    18000, 18000, 19800, 19800, 20700, 21600, 21600, 23400,
    25200, 25200, 28800, 28800, 28800, 28800, 28800, 32400,
    32400, 32400, 34200, 34200, 36000, 36000, 36000, 36000,
    36000, 39600, 43200, 43200,
};

// Entry m holds the days before month m in a common year, so a month's length is entry m + 1 minus
// entry m: February is 59 - 31 = 28. Entry 13 exists so that December can be computed the same
// way.
const u16 TTimeDate::m_monthTotals[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const TTimeDate TTimeDate::m_ref1970(0, 0, 0, JANUARY, 1, 1970, THURSDAY);
const TTimeDate TTimeDate::m_ref2000(0, 0, 0, JANUARY, 1, 2000, SUNDAY);

// Seconds since 2000 run to 2136; a 32-bit time_t ends in 2038.
static_assert(sizeof(time_t) >= 8, "the clock needs a 64-bit time_t (build with _TIME_BITS=64)");

namespace {

const char* const kModule = "'TTimeDate'";
const u32 kOffsetBlock = 22;
const size_t kMaxText = 22;

// Clamps before the cast, because converting an out-of-range double to an integer is undefined.
// The negated test also sends NaN to 0.
u32 ToU32(double d) {
    if (!(d > 0.0)) return 0;
    if (d >= 4294967295.0) return 0xFFFFFFFFU;
    return static_cast<u32>(d);
}

// mktime normalises fields that are out of range instead of refusing them, so 31 April becomes 1
// May. Its error value -1 is also the second before 1970, which is therefore reported as a
// failure.
bool MakeTime(const TTimeDate& r, time_t& t) {
    tm x;
    TTimeDate::BuildToStdTimeSruct(r, x);
    t = mktime(&x);
    return t != static_cast<time_t>(-1);
}

// Text that does not fit the buffer makes vswprintf return a negative number and yields an empty
// string. Longer results are cut to 22 characters; a full date and time such as 12/31/2024
// 11:59:59P takes 20.
std::wstring Text(const wchar_t* fmt, ...) {
    wchar_t buf[64];
    va_list args;
    va_start(args, fmt);
    const int n = std::vswprintf(buf, sizeof(buf) / sizeof(buf[0]), fmt, args);
    va_end(args);
    if (n < 0) return std::wstring();
    std::wstring text(buf, static_cast<size_t>(n));
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}

bool Is12Hour(TimeDateFormatT f) { return f == MMDDYY_12H || f == YYMMDD_12H || f == DDMMYY_12H; }
// Hours 0 and 12 both show as 12, and 13 shows as 1; Suffix tells the two halves of the day apart.
int Hour12(const TTimeDate& r) { return r.m_hour % 12 == 0 ? 12 : r.m_hour % 12; }
wchar_t Suffix(const TTimeDate& r) { return r.m_hour < 12 ? L'A' : L'P'; }

}  // namespace

u32 TTimeDate::GetSecondsSince2K() {
    const time_t now = TSysClock::Now();
    if (now == static_cast<time_t>(-1)) {
        Q_FAIL(kModule);
        return 0;
    }
    time_t t2000;
    if (!MakeTime(m_ref2000, t2000)) {
        Q_FAIL(kModule);
        return 0;
    }
    // A clock set before 2000 gives a negative difference, which ToU32 turns into 0.
    return ToU32(difftime(now, t2000));
}

u32 TTimeDate::BuildToSecsSince2K(const TTimeDate& r) { return ElapsedSeconds(m_ref2000, r); }

u32 TTimeDate::ElapsedSeconds(const TTimeDate& a, const TTimeDate& b) {
    time_t ta;
    time_t tb;
    if (!MakeTime(a, ta) || !MakeTime(b, tb)) {
        Q_FAIL(kModule);
        return 0;
    }
    // The absolute value makes the order of the arguments irrelevant.
    return ToU32(std::fabs(difftime(ta, tb)));
}

// Shared by the four public breakdowns. On failure t is left untouched, so the record versions
// also leave their record as it was.
bool TTimeDate::Breakdown(tm& t, u32 secs, bool withOffset) {
    time_t when;
    if (secs == 0) {
        when = TSysClock::Now();
        if (when == static_cast<time_t>(-1)) {
            Q_FAIL(kModule);
            return false;
        }
    } else {
        // Moves the count from the 2000 epoch to the 1970 epoch of time_t. At UTC the distance is
        // 946684800 s, so 86400 becomes 946771200, which is 2 January 2000.
        when = static_cast<time_t>(secs) + static_cast<time_t>(ElapsedSeconds(m_ref1970, m_ref2000));
    }
    // Added before the breakdown so that the date rolls over with the hour: with -25200, 03:00 on
    // the 2nd shows as 20:00 on the 1st.
    if (withOffset) when += static_cast<time_t>(timeOffsetLinkG->GetTimeOffsetSecs());
    tm out;
    if (localtime_r(&when, &out) == nullptr) {
        Q_FAIL(kModule);
        return false;
    }
    t = out;
    return true;
}

void TTimeDate::BuildFromSecsSince2K(tm& t, u32 secs) { Breakdown(t, secs, false); }

void TTimeDate::BuildFromSecsSince2KWithZoneOffset(tm& t, u32 secs) { Breakdown(t, secs, true); }

void TTimeDate::BuildFromSecsSince2K(TTimeDate& r, u32 secs) {
    tm t;
    if (Breakdown(t, secs, false)) BuildFromStdTimeSruct(r, t);
}

void TTimeDate::BuildFromSecsSince2KWithZoneOffset(TTimeDate& r, u32 secs) {
    tm t;
    if (Breakdown(t, secs, true)) BuildFromStdTimeSruct(r, t);
}

void TTimeDate::BuildToStdTimeSruct(const TTimeDate& r, tm& t) {
    // Clears the libc fields that the record has no value for, so mktime never reads indeterminate
    // ones.
    t = tm();
    t.tm_sec = r.m_second;
    t.tm_min = r.m_minute;
    t.tm_hour = r.m_hour;
    t.tm_mday = r.m_day;
    // libc counts months from 0 and years from 1900: January 2000 becomes month 0, year 100.
    t.tm_mon = static_cast<int>(r.m_month) - 1;
    t.tm_year = static_cast<int>(r.m_year) - 1900;
    t.tm_wday = static_cast<int>(r.m_dayOfWeek);
    // Tells mktime that the time is not daylight saving time, so it applies no seasonal hour.
    t.tm_isdst = 0;
}

void TTimeDate::BuildFromStdTimeSruct(TTimeDate& r, const tm& t) {
    r.m_second = static_cast<u8>(t.tm_sec);
    r.m_minute = static_cast<u8>(t.tm_min);
    r.m_hour = static_cast<u8>(t.tm_hour);
    r.m_day = static_cast<u8>(t.tm_mday);
    r.m_dayOfWeek = static_cast<DayOfWeekT>(t.tm_wday);
    r.m_month = static_cast<MonthT>(t.tm_mon + 1);
    r.m_year = static_cast<u16>(t.tm_year + 1900);
}

// Plain division, so 0 here is the first second of 2000 and not the present. 604799 and 604800
// fall in different weeks.
bool TTimeDate::IsSameWeek(u32 a, u32 b) { return a / 604800U == b / 604800U; }

// Compares dates on the system clock, without the user offset, so the day changes at UTC midnight
// and not at the displayed one.
bool TTimeDate::IsSameDay(u32 a, u32 b) {
    TTimeDate ra;
    TTimeDate rb;
    BuildFromSecsSince2K(ra, a);
    BuildFromSecsSince2K(rb, b);
    return ra.m_year == rb.m_year && ra.m_month == rb.m_month && ra.m_day == rb.m_day;
}

bool TTimeDate::IsSameHour(u32 a, u32 b) {
    TTimeDate ra;
    TTimeDate rb;
    BuildFromSecsSince2K(ra, a);
    BuildFromSecsSince2K(rb, b);
    // The date is compared too, since the same hour occurs on every day.
    return ra.m_year == rb.m_year && ra.m_month == rb.m_month && ra.m_day == rb.m_day && ra.m_hour == rb.m_hour;
}

bool TTimeDate::IsLeapYear(const TTimeDate& r) {
    const unsigned y = r.m_year;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

u8 TTimeDate::DaysInMonth(const TTimeDate& r) {
    const u32 m = r.m_month;
    // Keeps both table indexes in range: m + 1 is at most 13.
    if (m < 1 || m > 12) return 0;
    const unsigned days = m_monthTotals[m + 1] - m_monthTotals[m] + ((m == FEBRUARY && IsLeapYear(r)) ? 1 : 0);
    return static_cast<u8>(days);
}

// Month 0 has 0 days, so a duration record with month and day 0 passes. The time fields are not
// checked.
bool TTimeDate::IsValid(const TTimeDate& r) { return r.m_month <= 12 && r.m_day <= DaysInMonth(r); }

// The 12-hour forms pad the hour with a space and the 24-hour forms with a zero: 13:05 gives "
// 1:05P" or "13:05".
std::wstring TTimeDate::TimeString(const TTimeDate& r, TimeDateFormatT format, char withSeconds) {
    if (Is12Hour(format)) {
        return withSeconds ? Text(L"%2d:%02d:%02d%c", Hour12(r), r.m_minute, r.m_second, Suffix(r))
                           : Text(L"%2d:%02d%c", Hour12(r), r.m_minute, Suffix(r));
    }
    return withSeconds ? Text(L"%02d:%02d:%02d", r.m_hour, r.m_minute, r.m_second)
                       : Text(L"%02d:%02d", r.m_hour, r.m_minute);
}

std::wstring TTimeDate::DateString(const TTimeDate& r, TimeDateFormatT format) {
    const int y = r.m_year;
    const int m = static_cast<int>(r.m_month);
    const int d = r.m_day;
    switch (format) {
        case MMDDYY_12H:
        case MMDDYY_24H:
            return Text(L"%02d/%02d/%04d", m, d, y);
        case YYMMDD_12H:
        case YYMMDD_24H:
            return Text(L"%04d/%02d/%02d", y, m, d);
        // Takes both day-first formats as well as values outside the enum.
        default:
            return Text(L"%02d/%02d/%04d", d, m, y);
    }
}

// Midnight on 5 March 2024 in YYMMDD_12H gives "2024/03/05 12:00A".
std::wstring TTimeDate::DateTimeString(const TTimeDate& r, TimeDateFormatT format) {
    const int y = r.m_year;
    const int m = static_cast<int>(r.m_month);
    const int d = r.m_day;
    switch (format) {
        case MMDDYY_12H:
            return Text(L"%02d/%02d/%04d %2d:%02d%c", m, d, y, Hour12(r), r.m_minute, Suffix(r));
        case MMDDYY_24H:
            return Text(L"%02d/%02d/%04d %02d:%02d", m, d, y, r.m_hour, r.m_minute);
        case YYMMDD_12H:
            return Text(L"%04d/%02d/%02d %2d:%02d%c", y, m, d, Hour12(r), r.m_minute, Suffix(r));
        case YYMMDD_24H:
            return Text(L"%04d/%02d/%02d %02d:%02d", y, m, d, r.m_hour, r.m_minute);
        case DDMMYY_12H:
            return Text(L"%02d/%02d/%04d %2d:%02d%c", d, m, y, Hour12(r), r.m_minute, Suffix(r));
        default:
            return Text(L"%02d/%02d/%04d %02d:%02d", d, m, y, r.m_hour, r.m_minute);
    }
}

std::wstring TTimeDate::DateTimeStringWithSeconds(const TTimeDate& r, TimeDateFormatT format) {
    const int y = r.m_year;
    const int m = static_cast<int>(r.m_month);
    const int d = r.m_day;
    switch (format) {
        case MMDDYY_12H:
            return Text(L"%02d/%02d/%04d %2d:%02d:%02d%c", m, d, y, Hour12(r), r.m_minute, r.m_second, Suffix(r));
        case MMDDYY_24H:
            return Text(L"%02d/%02d/%04d %02d:%02d:%02d", m, d, y, r.m_hour, r.m_minute, r.m_second);
        case YYMMDD_12H:
            return Text(L"%04d/%02d/%02d %2d:%02d:%02d%c", y, m, d, Hour12(r), r.m_minute, r.m_second, Suffix(r));
        case YYMMDD_24H:
            return Text(L"%04d/%02d/%02d %02d:%02d:%02d", y, m, d, r.m_hour, r.m_minute, r.m_second);
        case DDMMYY_12H:
            return Text(L"%02d/%02d/%04d %2d:%02d:%02d%c", d, m, y, Hour12(r), r.m_minute, r.m_second, Suffix(r));
        default:
            return Text(L"%02d/%02d/%04d %02d:%02d:%02d", d, m, y, r.m_hour, r.m_minute, r.m_second);
    }
}

// 90 gives "1 hr 30 min", 120 gives "2 hr" and 45 gives "45 min"; with full set, 120 gives "2 hr
// 00 min". Zero gives an empty string even when full is set.
std::wstring TTimeDate::DurationString(u16 minutes, char full) {
    if (minutes == 0) return std::wstring();
    // Limits the hours to three digits by wrapping: 65535 minutes are 1092 hours and show as "92
    // hr 15 min".
    const int hours = (minutes / 60) % 1000;
    const int rest = minutes % 60;
    if (full || (hours != 0 && rest != 0)) return Text(L"%d hr %02d min", hours, rest);
    if (hours != 0) return Text(L"%d hr", hours);
    return Text(L"%d min", rest);
}

void TTimeDate::SetTime(TTimeDate& r) {
    // Only numbers go into the command, so nothing from outside can change it.
    char command[96];
    std::snprintf(command, sizeof(command), "timedatectl set-time \"%u-%u-%u %u:%u:%u\"", unsigned(r.m_year),
                  unsigned(r.m_month), unsigned(r.m_day), unsigned(r.m_hour), unsigned(r.m_minute),
                  unsigned(r.m_second));
    // Must come first: timedatectl refuses to set the time while automatic synchronisation is on.
    TShell::Run("timedatectl set-ntp 0");
    TShell::Sync();
    if (TShell::Run(command) == -1) {
        Q_FAIL(kModule);
        return;
    }
    // Copies the system time to the hardware clock, so it has to follow the successful set above.
    if (TShell::Run("hwclock -w") == -1) {
        Q_FAIL(kModule);
        return;
    }
    // Reached only when both clocks were set, so a failed attempt logs no adjustment.
    eventSinkLinkG->AddEvent(TEventIds::EVT_CLOCK_ADJUSTED, 1);
}

// A value of 0 is broken down as now, so it sets the clock to the time it already shows.
void TTimeDate::SetTime(u32 secs) {
    TTimeDate r;
    BuildFromSecsSince2K(r, secs);
    SetTime(r);
}

void TTimeDate::SetDisplayTime(TTimeDate& r) {
    time_t shown;
    if (!MakeTime(r, shown)) {
        Q_FAIL(kModule);
        return;
    }
    const time_t now = TSysClock::Now();
    tm utc;
    if (now == static_cast<time_t>(-1) || gmtime_r(&now, &utc) == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    // The UTC fields go through mktime just as r did, so both values are read in the same local
    // zone and their difference is purely the offset. With the system at 12:00 and r at 05:00 on
    // the same day, it is -25200.
    const time_t system = mktime(&utc);
    if (system == static_cast<time_t>(-1)) {
        Q_FAIL(kModule);
        return;
    }
    double d = difftime(shown, system);
    // A 32-bit offset reaches about 68 years either way; larger distances are clamped before the
    // cast.
    if (d > 2147483647.0) d = 2147483647.0;
    if (d < -2147483648.0) d = -2147483648.0;
    const s32 offset = static_cast<s32>(d);
    if (!timeOffsetLinkG->PutTimeOffsetSecs(offset)) {
        Q_FAIL(kModule);
        return;
    }
    // The SRAM copy is written only after the settings accept the offset, so a refused value never
    // reaches it.
    SetSramOffsetTime(offset);
}

// Stores the offset low byte first, whatever the byte order of the processor: -25200 is 0xFFFF9D90
// and is written as 90 9D FF FF. GetSramOffsetTime must use the same order.
void TTimeDate::SetSramOffsetTime(s32 secs) {
    const u32 v = static_cast<u32>(secs);
    const u8 bytes[4] = {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16),
                         static_cast<u8>(v >> 24)};
    if (!sramBlockLinkG->Write(kOffsetBlock, bytes, sizeof(bytes))) Q_FAIL(kModule);
}

s32 TTimeDate::GetSramOffsetTime() {
    u8 bytes[4];
    if (!sramBlockLinkG->Read(kOffsetBlock, bytes, sizeof(bytes))) {
        Q_FAIL(kModule);
        // A failed read looks like an offset of zero to the caller; only the assertion tells them
        // apart.
        return 0;
    }
    return static_cast<s32>(static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 |
                            static_cast<u32>(bytes[2]) << 16 | static_cast<u32>(bytes[3]) << 24);
}
