/*
 * Runs the diagnostics screens of port 1 by key scripts against a faked sensor. m_ctl decides
 * whether a query is accepted and what status it reports, m_recs holds the record a finished query
 * delivers, and the expectations are read from the captured screen. ListOf chains the parts in the
 * order they need: type, record, menu, request, done status, then the script step that lets the
 * wait see it. Several tests build raw records byte by byte and check how the value list words
 * them.
 */
#include <cmath>
#include <cstring>

#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TSensor.h"
#include "TSensorScreenFixture.h"
#include "TSysClock.h"
#include "TTimeDate.h"
#include "TUiStateSensorDiagMenu.h"
#include "TUlvex.h"

namespace {

class Diagnostics : public TSensorScreenFixture {
protected:
    void Detect(SensorTypeT t) { TSensor::SetSensorType(SENSOR_PORT_1, t); }
    // The port's diagnostics menu, Take Measurement.
    void Measure() {
        Open(TUiStateSensorDiagMenu::CreateSensorDiagTypeScreen(SENSOR_PORT_1));
        ASSERT_EQ(Screen().title, "Diagnostics");
        Keys("R");
    }
    // The value list of a record the sensor delivers.
    TScreenView ListOf(SensorTypeT t, std::vector<u8> rec) {
        Detect(t);
        // A done status without a record ends in the failure screen, so the record is in place
        // before status 1 is set.
        m_recs.record = std::move(rec);
        Measure();
        m_ctl.status = 1;
        Keys("~");
        return Screen();
    }
    // The first row with the label wins. A missing row gives a text naming the label, so a failed
    // comparison tells which row was absent.
    static std::string Value(const TScreenView& v, const std::string& label) {
        for (const auto& r : v.rows) {
            if (r.Text(0) == label) return r.Text(1);
        }
        return "(no row " + label + ")";
    }
    static size_t RowsStarting(const TScreenView& v, const std::string& prefix) {
        size_t n = 0;
        // rfind with position 0 looks only at the start of the text, which makes it a starts-with
        // test.
        for (const auto& r : v.rows) n += r.Text(0).rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    static void F32(std::vector<u8>& r, size_t off, f32 v) { TLeBytes::PutU32(&r[off], Bits(v)); }
    static u32 Bits(f32 v) {
        u32 b;
        // Copying the bytes keeps the exact bit pattern, NaN included; a cast of the pointer would
        // break the aliasing rules.
        std::memcpy(&b, &v, 4);
        return b;
    }
};

TEST_F(Diagnostics, ARefusedQueryFailsAtOnceAndBackReturnsToTheMenu) {
    Detect(SENSOR_ULVEX);
    m_ctl.accept = false;
    Measure();
    TScreenView v = Screen();
    EXPECT_NE(v.text.find("Measurement Failed"), std::string::npos) << v.text;
    EXPECT_EQ(v.title, "Query Port 1 (RT5200)");
    Keys("L");
    EXPECT_EQ(Screen().title, "Diagnostics");
}

TEST_F(Diagnostics, ABusyQueryFailsWhenTheTwoHundredTicksEnd) {
    Detect(SENSOR_ULVEX);
    Measure();
    // Up to two of the 200 ticks may have gone while the screen opened.
    ASSERT_GE(WaitLeft(), 198);
    const size_t beeps = Beeps();
    Keys("M");  // the wait may not be left
    EXPECT_GT(Beeps(), beeps);
    while (WaitLeft() > 1) Ticks(1);
    ASSERT_EQ(WaitLeft(), 1);
    Keys("~");
    EXPECT_NE(Screen().text.find("Measurement Failed"), std::string::npos) << Screen().text;
    Keys("L");
    EXPECT_EQ(Screen().title, "Diagnostics");
}

TEST_F(Diagnostics, ARecordMissingWhenTheQueryEndsFails) {
    Detect(SENSOR_ULVEX);
    Measure();
    m_ctl.status = 1;  // done, but no record (the sensor went meanwhile)
    Keys("~");
    EXPECT_NE(Screen().text.find("Measurement Failed"), std::string::npos) << Screen().text;
}

// A failed first measurement goes back to the menu; after a failed refresh Back must land
// somewhere else.
TEST_F(Diagnostics, ARefusedRefreshFailsOverTheListAndBackGoesPastTheMenu) {
    TScreenView v = ListOf(SENSOR_BUBBLER, std::vector<u8>(58, 0));
    ASSERT_EQ(v.right, "Refresh") << v.text;
    m_ctl.accept = false;
    Keys("R");
    EXPECT_NE(Screen().text.find("Measurement Failed"), std::string::npos) << Screen().text;
    Keys("L");
    EXPECT_NE(Screen().title, "Diagnostics");
}

TEST_F(Diagnostics, AnAcceptedRefreshWaitsAnewAndBackLeavesListAndWait) {
    TScreenView v = ListOf(SENSOR_BUBBLER, std::vector<u8>(58, 0));
    // Status 1 is still set from the first query, so it is made busy again before the refresh;
    // otherwise the new wait could end at once.
    m_ctl.status = 2;
    Keys("R");
    EXPECT_GE(WaitLeft(), 198);
    EXPECT_EQ(m_ctl.requests.size(), 2u);
    m_ctl.status = 1;
    Keys("~ L");
    EXPECT_EQ(Screen().title, "Diagnostics");
}

TEST_F(Diagnostics, OneDayStoresTheIntervalAndAnEndADayAhead) {
    // With the clock frozen, the time read in the expectation is the one the screen used for the
    // end time.
    TSysClock::Freeze(1798761600);  // 2027-01-01 00:00 UTC
    Open(TUiStateSensorDiagMenu::CreateSensorDiagTypeScreen(SENSOR_PORT_1));
    Keys("D R");
    TScreenView v = Screen();
    EXPECT_EQ(v.title, "Diagnostic Logging");
    EXPECT_EQ(v.left + "/" + v.right, "Cancel/Select");
    EXPECT_TRUE(v.Row(87)->checked);
    Keys("Dx2 R");
    // One day is 1440 minutes in the interval but 86400 seconds in the end time.
    EXPECT_EQ(TPgmFile::GetPgm()->GetSensorDiagIntvl(0), 1440u);
    EXPECT_EQ(TPgmFile::GetPgm()->GetSensorDiagLogEndTime(0), TTimeDate::GetSecondsSince2K() + 86400);
    Keys("R");
    EXPECT_TRUE(Screen().Row(723)->checked);
}

TEST_F(Diagnostics, TheRt5200ListTakesOffTheInPipeOffsetAndCapsItsCount) {
    std::vector<u8> r(134, 0);
    TLeBytes::PutU16(&r[2], TUlvex::ULVEX_MODEL_1000);
    r[4] = 1;  // in-pipe
    // In-pipe mounting takes 5.25 off the shown distance: 30.25 - 5.25 = 25.00.
    F32(r, 10, 30.25f);
    struct CaseT {
        u8 count;
        size_t rows;
    };
    // The count byte sets the number of distance rows, but 255 gives only 50.
    for (CaseT c : {CaseT{0, 0}, CaseT{3, 3}, CaseT{255, 50}}) {
        r[30] = c.count;
        TScreenView v = ListOf(SENSOR_ULVEX, r);
        EXPECT_EQ(Value(v, "Dist:"), "25.00 in") << v.text;
        EXPECT_EQ(Value(v, "Sensor Type:"), "In-Pipe");
        EXPECT_EQ(RowsStarting(v, "Distance "), c.rows) << int(c.count);
        if (c.rows == 3) {
            EXPECT_NE(Value(v, "Distance 3:"), "(no row Distance 3:)");
        }
        Keys("L L");
    }
}

TEST_F(Diagnostics, ThePhListOfClearedFlagsAndASaturatedOffset) {
    std::vector<u8> r(126, 0);
    // A negative offset must show as zero, not wrap round to a large hexadecimal number.
    F32(r, 30, -5.0f);
    TScreenView v = ListOf(SENSOR_PH, r);
    EXPECT_EQ(Value(v, "Electrode State:"), "Bad") << v.text;
    EXPECT_EQ(Value(v, "Impedance Status:"), "Disabled");
    EXPECT_EQ(Value(v, "Buffer Type:"), "4, 7, 10");
    EXPECT_EQ(Value(v, "AC Frequency:"), "60 Hz");
    EXPECT_EQ(Value(v, "pH Offset:"), "0x00000000");
}

TEST_F(Diagnostics, TheBubblerFirmwareInHundredths) {
    std::vector<u8> r(58, 0);
    r[3] = 123;
    TLeBytes::PutU16(&r[4], 0x0102);
    TLeBytes::PutU16(&r[6], 0x0304);
    TLeBytes::PutU16(&r[8], 0x0506);
    // Byte 123 reads as 1.23, and the serial's three words are shown last one first: 0506, 0304,
    // 0102.
    TScreenView v = ListOf(SENSOR_BUBBLER, r);
    EXPECT_EQ(Value(v, "Firmware:"), "1.23") << v.text;
    EXPECT_EQ(Value(v, "Serial Number:"), "050603040102");
}

TEST_F(Diagnostics, AnUnterminatedSerialAndANotANumber) {
    std::vector<u8> r(72, 0);
    std::memcpy(&r[10], "ABCDEFGHIJKL", 12);
    // The twelve serial characters fill bytes 10 to 21 without a terminator, so a reader that ran
    // on would show this X.
    r[22] = 'X';  // the byte after the serial
    F32(r, 60, std::nanf(""));
    TScreenView v = ListOf(SENSOR_KIRVAN, r);
    EXPECT_EQ(Value(v, "S/N"), "ABCDEFGHIJKL") << v.text;
    EXPECT_EQ(Value(v, "Level:").substr(0, 3), "---");
}

}  // namespace
