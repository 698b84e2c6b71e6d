#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TAssertRecorder.h"
#include "TSysClock.h"
#include "TTempBoard.h"
#include "TTimeDate.h"
#include "UtilLinks.h"

namespace {

// Added to a count of seconds since 2000, this gives the Unix time that the clock works with.
const time_t k2000 = 946684800;  // 2000-01-01 00:00:00 UTC

// Takes the fields from year down to second, while the constructor wants seconds first. The month
// is a plain number so that invalid ones such as 0 and 13 can be built; the weekday is always
// SUNDAY, whatever the date.
TTimeDate Rec(u16 y, u32 mo, u8 d, u8 h = 0, u8 mi = 0, u8 s = 0) {
    return TTimeDate(s, mi, h, static_cast<MonthT>(mo), d, y, SUNDAY);
}

// Cuts each wide character down to a char, which is enough for the plain ASCII expected here.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

std::string Show(const TTimeDate& r) {
    char buf[64];
    // The fields are cast because a variadic call does no conversion to the unsigned int that %u
    // reads.
    std::snprintf(buf, sizeof(buf), "%04u-%02u-%02u %02u:%02u:%02u", unsigned(r.m_year), unsigned(r.m_month),
                  unsigned(r.m_day), unsigned(r.m_hour), unsigned(r.m_minute), unsigned(r.m_second));
    return buf;
}

std::string Secs(u32 secs) {
    TTimeDate r;
    TTimeDate::BuildFromSecsSince2K(r, secs);
    return Show(r);
}

// Seconds since 2000 of 2021-03-07 05:04:09, a Sunday.
const u32 kMarch7 = 668408649;

class TimeDateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The C library picks up a changed TZ reliably only through tzset, so the two calls belong
        // together. With UTC0, local time equals UTC on every host.
        setenv("TZ", "UTC0", 1);
        tzset();
        WireUtilStandIns();
        TAssertRecorder::Clear();
        TSysClock::Freeze(k2000 + kMarch7);
    }
    void TearDown() override {
        TSysClock::Release();
        // Recorders wired by a test must not stay behind the links for the next one.
        WireUtilStandIns();
    }
};

// The unnamed namespace keeps this type apart from the Case of the string tests, so both can be
// linked into one program.
struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string expect;
};

// The three times cover the turns of the 12-hour clock: hour 0 shows as 12 A, hour 12 as 12 P and
// hour 13 as 1 P.
const TTimeDate kMorning = Rec(2021, 3, 7, 0, 5, 9);
const TTimeDate kNoon = Rec(2021, 3, 7, 12, 5, 9);
const TTimeDate kAfternoon = Rec(2021, 3, 7, 13, 5, 9);

std::string AllFormats(std::function<std::wstring(TimeDateFormatT)> f) {
    std::string r;
    // 9 and -1 lie outside the formats 0 to 5; the expected texts show them treated like 5, day
    // first with a 24-hour time.
    for (int fmt : {0, 1, 2, 3, 4, 5, 9, -1}) r += "[" + Narrow(f(static_cast<TimeDateFormatT>(fmt))) + "]";
    return r;
}

const std::vector<Case> kCases = {
    {"0 seconds is now, not 2000", [] { return Secs(0); }, "2021-03-07 05:04:09"},
    {"seconds give the system clock's calendar", [] { return Secs(kMarch7); }, "2021-03-07 05:04:09"},
    // A 32-bit time_t ends at 2038-01-19 03:14:07; the clock's u32 runs on.
    {"past 2038 and the last second", [] {
         // 1200798847 is 2147483647 - 946684800, the last second a signed 32-bit Unix time can
         // hold. The next second must go on normally, in both directions, up to the largest u32 in
         // 2136.
         return Secs(1200798847) + "|" + Secs(1200798848) + "|" + Secs(0xFFFFFFFFU) + "|" +
                std::to_string(TTimeDate::BuildToSecsSince2K(Rec(2038, 1, 19, 3, 14, 8))) + "|" +
                std::to_string(TTimeDate::BuildToSecsSince2K(Rec(2136, 2, 7, 6, 28, 15)));
     }, "2038-01-19 03:14:07|2038-01-19 03:14:08|2136-02-07 06:28:15|1200798848|4294967295"},
    {"breakdown fills the day of week", [] {
         TTimeDate r;
         TTimeDate::BuildFromSecsSince2K(r, 604800);  // Saturday 2000-01-08
         return std::to_string(r.m_dayOfWeek);
     }, "6"},
    {"GetSecondsSince2K follows the clock", [] { return std::to_string(TTimeDate::GetSecondsSince2K()); },
     std::to_string(kMarch7)},
    {"display time adds the user offset", [] {
         // -16200 seconds is minus 4.5 hours, which moves 05:04:09 to 00:34:09. The explicit
         // seconds, the 0 for now and the tm form must agree.
         timeOffsetLinkG->PutTimeOffsetSecs(-16200);
         TTimeDate r;
         TTimeDate::BuildFromSecsSince2KWithZoneOffset(r, kMarch7);
         TTimeDate now;
         TTimeDate::BuildFromSecsSince2KWithZoneOffset(now, 0);
         tm t;
         TTimeDate::BuildFromSecsSince2KWithZoneOffset(t, 0);
         return Show(r) + "|" + Show(now) + "|" + std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min);
     }, "2021-03-07 00:34:09|2021-03-07 00:34:09|0:34"},
    {"IsSameDay(0, x) compares today", [] {
         // Subtracts the time of day, 18249 seconds. Today runs from here to 86399 seconds later;
         // one second beyond either end is another day.
         const u32 midnight = kMarch7 - (5 * 3600 + 4 * 60 + 9);
         return std::to_string(TTimeDate::IsSameDay(0, midnight)) +
                std::to_string(TTimeDate::IsSameDay(0, midnight + 86399)) +
                std::to_string(TTimeDate::IsSameDay(0, midnight + 86400)) +
                std::to_string(TTimeDate::IsSameDay(0, midnight - 1));
     }, "1100"},
    {"IsSameHour", [] {
         // 249 seconds back is exactly 05:00:00, still the same hour, and 250 back is 04:59:59.
         // The last pair covers the first and last second of one hour.
         return std::to_string(TTimeDate::IsSameHour(0, kMarch7 - 249)) +
                std::to_string(TTimeDate::IsSameHour(0, kMarch7 - 250)) +
                std::to_string(TTimeDate::IsSameHour(3600, 7199));
     }, "101"},
    {"IsSameWeek runs Saturday to Friday", [] {
         // 604800 is Saturday 2000-01-08, so the second before it belongs to the previous week.
         // The middle pair looks like one week but is not, because its 0 stands for now, in 2021.
         return std::to_string(TTimeDate::IsSameWeek(604799, 604800)) +
                std::to_string(TTimeDate::IsSameWeek(0, 604799)) + std::to_string(TTimeDate::IsSameWeek(604800, 1209599));
     }, "011"},
    {"BuildToSecsSince2K of 2000-01-01 and of the second before", [] {
         return std::to_string(TTimeDate::BuildToSecsSince2K(Rec(2000, 1, 1))) + "," +
                std::to_string(TTimeDate::BuildToSecsSince2K(Rec(1999, 12, 31, 23, 59, 59))) + "," +
                std::to_string(TTimeDate::BuildToSecsSince2K(Rec(2021, 3, 7, 5, 4, 9)));
     }, "0,1," + std::to_string(kMarch7)},
    {"ElapsedSeconds is never negative", [] {
         return std::to_string(TTimeDate::ElapsedSeconds(kAfternoon, kMorning)) + "," +
                std::to_string(TTimeDate::ElapsedSeconds(kMorning, kAfternoon));
     }, "46800,46800"},
    {"default record and minutes record", [] {
         // The default record stands at one o'clock, not midnight. The cast below selects the
         // constructor taking minutes: 125 becomes 02:05 with all date fields zero.
         const TTimeDate d;
         const TTimeDate m(static_cast<u16>(125));
         return Show(d) + "|" + std::to_string(d.m_dayOfWeek) + "|" + Show(m);
     }, "2000-01-01 01:00:00|0|0000-00-00 02:05:00"},
    {"broken-down copies", [] {
         tm t;
         TTimeDate::BuildToStdTimeSruct(Rec(2021, 3, 7, 5, 4, 9), t);
         // Starts from a record without a date, so the date shown can only come from t. In a tm,
         // years count from 1900 and months from 0, hence 121 and 2.
         TTimeDate back(static_cast<u16>(0));
         TTimeDate::BuildFromStdTimeSruct(back, t);
         return std::to_string(t.tm_year) + "," + std::to_string(t.tm_mon) + "," + std::to_string(t.tm_isdst) + "|" +
                Show(back);
     }, "121,2,0|2021-03-07 05:04:09"},
    // Formatting.
    {"12-hour time", [] {
         // A one-digit hour is padded with a blank to keep the width, and a last argument of 1
         // adds the seconds.
         return Narrow(TTimeDate::TimeString(kMorning, MMDDYY_12H, 0)) + "|" +
                Narrow(TTimeDate::TimeString(kNoon, YYMMDD_12H, 0)) + "|" +
                Narrow(TTimeDate::TimeString(kAfternoon, DDMMYY_12H, 0)) + "|" +
                Narrow(TTimeDate::TimeString(kAfternoon, MMDDYY_12H, 1));
     }, "12:05A|12:05P| 1:05P| 1:05:09P"},
    {"24-hour time", [] {
         return Narrow(TTimeDate::TimeString(kAfternoon, MMDDYY_24H, 0)) + "|" +
                Narrow(TTimeDate::TimeString(kMorning, static_cast<TimeDateFormatT>(7), 1));
     }, "13:05|00:05:09"},
    {"DateString in every format", [] { return AllFormats([](TimeDateFormatT f) { return TTimeDate::DateString(kMorning, f); }); },
     "[03/07/2021][03/07/2021][2021/03/07][2021/03/07][07/03/2021][07/03/2021][07/03/2021][07/03/2021]"},
    {"DateTimeString in every format", [] {
         return AllFormats([](TimeDateFormatT f) { return TTimeDate::DateTimeString(kAfternoon, f); });
     }, "[03/07/2021  1:05P][03/07/2021 13:05][2021/03/07  1:05P][2021/03/07 13:05][07/03/2021  1:05P]"
        "[07/03/2021 13:05][07/03/2021 13:05][07/03/2021 13:05]"},
    {"DateTimeStringWithSeconds in every format", [] {
         return AllFormats([](TimeDateFormatT f) { return TTimeDate::DateTimeStringWithSeconds(kMorning, f); });
     }, "[03/07/2021 12:05:09A][03/07/2021 00:05:09][2021/03/07 12:05:09A][2021/03/07 00:05:09]"
        "[07/03/2021 12:05:09A][07/03/2021 00:05:09][07/03/2021 00:05:09][07/03/2021 00:05:09]"},
    {"DurationString", [] {
         std::string r;
         // Each pair is minutes and a flag that forces the hours part, so 59 becomes 0 hr 59 min.
         // 60000 minutes are 1000 hours, which drop out: 60001 shows as 1 minute. Plain 0 gives no
         // text, yet 60000 gives 0 min.
         const std::vector<std::pair<u16, char>> d = {{0, 0}, {0, 1}, {59, 0}, {60, 0}, {61, 0},
                                                      {60, 1}, {59, 1}, {60000, 0}, {60001, 1}};
         for (const auto& p : d) r += "[" + Narrow(TTimeDate::DurationString(p.first, p.second)) + "]";
         return r;
     }, "[][][59 min][1 hr][1 hr 01 min][1 hr 00 min][0 hr 59 min][0 min][0 hr 01 min]"},
    // Calendar checks.
    {"DaysInMonth", [] {
         std::string r;
         // 2000 is a leap year since 400 divides it, 1900 is not since only 100 does. Months 0 and
         // 13 have 0 days.
         for (const TTimeDate& t : {Rec(2000, 2, 1), Rec(2024, 2, 1), Rec(1900, 2, 1), Rec(2023, 2, 1), Rec(2023, 13, 1),
                                    Rec(2023, 0, 1), Rec(2023, 1, 1), Rec(2023, 4, 1), Rec(2023, 12, 1)})
             r += std::to_string(TTimeDate::DaysInMonth(t)) + ",";
         return r;
     }, "29,29,28,28,0,0,31,30,31,"},
    {"IsValid checks upper bounds only", [] {
         std::string r;
         // The day is compared only with the length of the month. Month 0 has length 0, so day 0
         // passes there and day 1 does not.
         for (const TTimeDate& t : {Rec(2023, 1, 0), Rec(2023, 0, 0), Rec(2023, 0, 1), Rec(2023, 2, 29), Rec(2024, 2, 29),
                                    Rec(2023, 13, 1), Rec(2023, 4, 31), Rec(2023, 12, 31)})
             r += std::to_string(TTimeDate::IsValid(t));
         return r;
     }, "11001001"},
};

}  // namespace

TEST_F(TimeDateTest, EdgeCases) {
    for (const Case& c : kCases) {
        // One row stores a user offset through a link, so the links are set up anew before each
        // row.
        WireUtilStandIns();
        EXPECT_EQ(c.run(), c.expect) << c.what;
    }
    // Out-of-range formats and months in the rows must be handled without raising an assertion.
    EXPECT_EQ(TAssertRecorder::Count(), 0U);
}

TEST_F(TimeDateTest, TimeZoneOffsets) {
    struct Range {
        int first, last;
        double hours;
    };
    // Neighbouring zones with the same offset are grouped as first index, last index and hours.
    // All hours are multiples of a quarter, so the product with 3600 is exact: 5.75 gives 20700.
    const Range ranges[] = {{0, 0, -12},   {1, 1, -11},   {2, 2, -10},   {3, 3, -9},    {4, 5, -8},   {6, 8, -7},
                            {9, 12, -6},   {13, 15, -5},  {16, 16, -4.5}, {17, 20, -4},  {21, 21, -3.5}, {22, 25, -3},
                            {26, 26, -2},  {27, 28, -1},  {29, 30, 0},   {31, 35, 1},   {36, 44, 2},  {45, 49, 3},
                            {50, 50, 3.5}, {51, 54, 4},   {55, 55, 4.5}, {56, 57, 5},   {58, 59, 5.5}, {60, 60, 5.75},
                            {61, 62, 6},   {63, 63, 6.5}, {64, 65, 7},   {66, 70, 8},   {71, 73, 9},  {74, 75, 9.5},
                            {76, 80, 10},  {81, 81, 11},  {82, 83, 12}};
    int zone = 0;
    for (const Range& r : ranges) {
        // Each range must begin where the one before ended, so a gap or overlap in this table
        // stops the test.
        ASSERT_EQ(r.first, zone);
        for (; zone <= r.last; ++zone) EXPECT_EQ(Timezone_Offset[zone], static_cast<s32>(r.hours * 3600)) << zone;
    }
    EXPECT_EQ(zone, TIME_ZONE_COUNT);
    EXPECT_EQ(Timezone_Offset[TIME_ZONE_DEFAULT], -25200);
    EXPECT_EQ(Timezone_Offset[16], -16200);
}

TEST_F(TimeDateTest, SecondsRoundTripThroughTheCalendar) {
    std::mt19937 rng(2000);
    for (int i = 0; i < 2000; ++i) {
        // Yields 1 to 0xFFFFFFFE. 0 is left out because it would be read as now and could not
        // round-trip.
        const u32 secs = 1 + rng() % 0xFFFFFFFEU;
        TTimeDate r;
        TTimeDate::BuildFromSecsSince2K(r, secs);
        ASSERT_TRUE(TTimeDate::IsValid(r)) << secs;
        ASSERT_EQ(TTimeDate::BuildToSecsSince2K(r), secs) << secs;
    }
}

TEST_F(TimeDateTest, SetDisplayTimeChangesOnlyTheOffset) {
    TTimeDate shown = Rec(2021, 3, 7, 6, 34, 9);  // 1.5 h ahead of the clock
    TTimeDate::SetDisplayTime(shown);
    // 06:34:09 less the clock's 05:04:09 is 5400 seconds. The same value must reach both the
    // offset store and the SRAM copy, while the clock itself stays put.
    EXPECT_EQ(timeOffsetLinkG->GetTimeOffsetSecs(), 5400);
    EXPECT_EQ(TTimeDate::GetSramOffsetTime(), 5400);
    EXPECT_EQ(TTimeDate::GetSecondsSince2K(), kMarch7);
    TTimeDate r;
    TTimeDate::BuildFromSecsSince2KWithZoneOffset(r, 0);
    EXPECT_EQ(Show(r), Show(shown));
}

namespace {
u8 sramBytes[4];
bool sramFails = false;
bool RecordRead(u32 block, u8* data, u32 n) {
    // Accepts only block 22 with four bytes, so an access elsewhere or of another size shows up as
    // a failure.
    if (sramFails || block != 22 || n != 4) return false;
    for (u32 i = 0; i < n; ++i) data[i] = sramBytes[i];
    return true;
}
bool RecordWrite(u32 block, const u8* data, u32 n) {
    if (sramFails || block != 22 || n != 4) return false;
    for (u32 i = 0; i < n; ++i) sramBytes[i] = data[i];
    return true;
}
bool RefusePut(s32) { return false; }

struct TRecordingSram : ISramBlocks {
    bool Read(u32 block, u8* data, u32 n) override { return RecordRead(block, data, n); }
    bool Write(u32 block, const u8* data, u32 n) override { return RecordWrite(block, data, n); }
} recordingSram;
// Reports an offset but refuses to store one, to bring out what SetDisplayTime does when saving
// fails.
struct TRefusingOffset : ITimeOffsetStore {
    s32 GetTimeOffsetSecs() override { return -25200; }
    bool PutTimeOffsetSecs(s32 secs) override { return RefusePut(secs); }
} refusingOffset;
}  // namespace

TEST_F(TimeDateTest, SramCopyIsLittleEndianAndFailuresAssert) {
    sramBlockLinkG.Wire(&recordingSram);
    TTimeDate::SetSramOffsetTime(-16200);
    // -16200 is 0xFFFFC0B8 in two's complement, stored with the lowest byte first.
    EXPECT_EQ(sramBytes[0], 0xB8);
    EXPECT_EQ(sramBytes[1], 0xC0);
    EXPECT_EQ(sramBytes[2], 0xFF);
    EXPECT_EQ(sramBytes[3], 0xFF);
    EXPECT_EQ(TTimeDate::GetSramOffsetTime(), -16200);
    EXPECT_EQ(TAssertRecorder::Count(), 0U);

    // The failed write and the failed read raise one assertion each, and the read returns 0. The
    // refused write leaves the earlier bytes in place, which the last check relies on.
    sramFails = true;
    TTimeDate::SetSramOffsetTime(1);
    EXPECT_EQ(TTimeDate::GetSramOffsetTime(), 0);
    sramFails = false;
    EXPECT_EQ(TAssertRecorder::Count(), 2U);
    EXPECT_TRUE(TAssertRecorder::Has("'TTimeDate'"));

    timeOffsetLinkG.Wire(&refusingOffset);
    TTimeDate shown = Rec(2021, 3, 7, 6, 0, 0);
    TTimeDate::SetDisplayTime(shown);
    EXPECT_EQ(TAssertRecorder::Count(), 3U);
    // The refused offset would have been 3351 seconds, from 05:04:09 to 06:00:00, so a mistaken
    // copy could not pass for the old value.
    EXPECT_EQ(TTimeDate::GetSramOffsetTime(), -16200);  // a refused offset is not mirrored
}

namespace {
// Holds the id and lock of each event in order of arrival; cleared before use because it outlives
// a test.
std::vector<std::pair<u32, int>> events;
struct TEventRecorder : IEventSink {
    void AddEvent(TEventIds::EventIdT id, char lock) override { events.emplace_back(id, lock); }
} eventRecorder;
}  // namespace

TEST_F(TimeDateTest, SetTimeMovesTheEmulatedClockThroughTheShell) {
    // The fixture froze the clock; it has to run freely here to follow the time set on the board.
    TSysClock::Release();
    TTempBoard board;
    events.clear();
    eventSinkLinkG.Wire(&eventRecorder);

    TTimeDate r = Rec(2021, 3, 7, 5, 4, 9);
    TTimeDate::SetTime(r);

    // Order matters: timedatectl refuses to set the time while network synchronisation is on, and
    // hwclock -w copies the system time, so it must come last. Month, day and time are written
    // without leading zeros.
    EXPECT_EQ(board.CommandLog(),
              "timedatectl set-ntp 0\nsync\ntimedatectl set-time \"2021-3-7 5:4:9\"\nhwclock -w\n");
    const time_t now = TSysClock::Now();
    // The clock runs on between setting and reading, hence the two seconds of tolerance.
    EXPECT_LE(std::llabs(static_cast<long long>(now - (k2000 + kMarch7))), 2);
    EXPECT_GT(std::llabs(static_cast<long long>(time(nullptr) - now)), 3600);  // the host clock stays
    EXPECT_EQ(events, (std::vector<std::pair<u32, int>>{{3, 1}}));

    // The seconds form sets the same instant.
    TTimeDate::SetTime(kMarch7 + 60);
    EXPECT_NE(board.CommandLog().find("timedatectl set-time \"2021-3-7 5:5:9\""), std::string::npos);
    EXPECT_EQ(TAssertRecorder::Count(), 0U);
    TSysClock::Reload();  // the next test must not inherit this board's clock
}
