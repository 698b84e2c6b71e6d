/*
 * Runs the power management driver, and the sensor port supply beside it, against ADC files in a
 * temporary board directory and software models of the chips. A test writes raw counts with Adc(),
 * steps the driver with Monitor(), then looks at the driver's getters, the shared status field,
 * the expander pins and the recorded events. Events and alarm refreshes arrive through links wired
 * to one recorder object, which stores them in file-level variables that SetUp resets. The driver
 * keeps averages, modes and hysteresis from call to call, so the order of the rows in the step
 * tables matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TChipModels.h"
#include "DriverLinks.h"
#include "UtilLinks.h"
#include "TPwrMgmtDriver.h"
#include "TQuadDacModel.h"
#include "TSensorPwrDriver.h"
#include "TSpiExpanderModel.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TStatusField.h"
#include "TTempBoard.h"
#include "TTempSensorModel.h"
#include "TTimer.h"

namespace {

std::vector<u32> events;
u32 refreshes = 0;
u8 modeAtRefresh = 0xFF;  // the supply mode the alarm object reads when woken
void RecordEvent(u32 id, char lock) {
    EXPECT_EQ(lock, 1);  // the power events take the log's lock
    events.push_back(id);
}
// Reads the status field inside the callback, because a look after MonitorPwrSupply returns could
// not tell whether the mode was stored before or after the alarm was woken.
void CountRefresh(u32 group) {
    EXPECT_EQ(group, 0u);
    ++refreshes;
    modeAtRefresh = TStatusField::ReadPwrSupplyStatus();
}
// DC input calibration: 300 counts at 8 V, 1000 at 15 V: V = counts / 100 + 5.
u16 Counts15v() { return 1000; }
u16 Counts8v() { return 300; }
void NoDelay(u64) {}

// One object stands in for three neighbours of the driver: the event log, the alarm object and the
// DC calibration store.
struct TNeighbours : IEventSink, IAlarmRefresh, IDcSupplyCal {
    void AddEvent(TEventIds::EventIdT id, char lock) override { RecordEvent(id, lock); }
    void RefreshAlarms(u32 group) override { CountRefresh(group); }
    u16 GetDCPwrSply15vCnts() override { return Counts15v(); }
    u16 GetDCPwrSply8vCnts() override { return Counts8v(); }
} neighbours;

class PowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDelayHook(&NoDelay);
        TBoardModels::InstallAll();
        TChipModels::Reset();
        TAssertRecorder::Clear();
        // The status field is reached through static calls and outlives a test, so the last test's
        // mode and flags have to go.
        TStatusField::ResetForTest();
        events.clear();
        refreshes = 0;
        eventSinkLinkG.Wire(&neighbours);
        alarmRefreshLinkG.Wire(&neighbours);
        dcSupplyCalLinkG.Wire(&neighbours);
        // As the system object's bring-up leaves expander 1: supplies off,
        // charging off.
        ASSERT_TRUE(spiPExpdr[1].Init());
        // These outputs are active low, so they start at 1: pin 2 low means port 2 is supplied,
        // and pin 9 high means charging is off.
        for (int pin : {0, 1, 2, 3, 9}) {
            ASSERT_TRUE(spiPExpdr[1].CfgPinAsOutput(static_cast<TSpiPortExpander::PinT>(pin), 1));
        }
        m_pwr = new TPwrMgmtDriver();
    }
    void TearDown() override {
        delete m_pwr;
        WireDriverStandIns();
        eventSinkLinkG.WireStandIn();
        SetDelayHook(nullptr);
    }
    // Channel 7 is the AC adapter, channel 5 the DC input, and channel 2 is read for sensor port
    // 1.
    void Adc(int channel, int counts) {
        m_board.WriteFile("/sys/bus/iio/devices/iio:device0/in_voltage" + std::to_string(channel) + "_raw",
                          std::to_string(counts) + "\n");
    }
    // The driver paces its slower checks by counting calls, not by a clock, so twelve hours pass
    // as fast as this loop runs.
    void Monitor(int calls = 1) {
        for (int i = 0; i < calls; ++i) m_pwr->MonitorPwrSupply();
    }

    TTempBoard m_board;
    TPwrMgmtDriver* m_pwr = nullptr;
};

TEST(PowerModes, EntryAndKeptBands) {
    using P = TPwrMgmtDriver;
    struct Case {
        P::PwrModeT from;
        f32 volts;
        P::PwrModeT want;
    } const cases[] = {
        {P::PWR_MODE_0, 11.05f, P::PWR_MODE_2}, {P::PWR_MODE_2, 10.45f, P::PWR_MODE_3}, {P::PWR_MODE_3, 10.65f, P::PWR_MODE_3},
        {P::PWR_MODE_0, 15.01f, P::PWR_MODE_0}, {P::PWR_MODE_0, 14.9f, P::PWR_MODE_0},  {P::PWR_MODE_0, 14.89f, P::PWR_MODE_1},
        {P::PWR_MODE_0, 25.01f, P::PWR_MODE_0}, {P::PWR_MODE_1, 15.1f, P::PWR_MODE_1},  {P::PWR_MODE_1, 15.11f, P::PWR_MODE_0},
        {P::PWR_MODE_1, 11.0f, P::PWR_MODE_1},  {P::PWR_MODE_1, 10.99f, P::PWR_MODE_2}, {P::PWR_MODE_4, 10.2f, P::PWR_MODE_4},
        {P::PWR_MODE_4, 10.21f, P::PWR_MODE_3}, {P::PWR_MODE_4, 8.9f, P::PWR_MODE_4},   {P::PWR_MODE_4, 8.89f, P::PWR_MODE_5},
        {P::PWR_MODE_5, 9.1f, P::PWR_MODE_5},   {P::PWR_MODE_5, 9.11f, P::PWR_MODE_4},  {P::PWR_MODE_3, 9.0f, P::PWR_MODE_5},
        {P::PWR_MODE_2, 30.0f, P::PWR_MODE_0},  {P::PWR_MODE_5, -1.0f, P::PWR_MODE_5},
    };
    // A higher mode number means a lower voltage, and the band that keeps a mode is wider than the
    // one that enters it. 11.05 V shows this: mode 1 would be kept down to 11.0 V, but a fall from
    // mode 0 goes straight to mode 2. Likewise 9.0 V takes mode 3 to mode 5, although mode 4 would
    // hold down to 8.9 V.
    for (const Case& c : cases) EXPECT_EQ(P::ModeFor(c.from, c.volts), c.want) << c.from << " " << c.volts;
}

TEST_F(PowerTest, SupplyModesFromTheAveragedDcInput) {
    Adc(7, 0);  // no AC adapter: the DC input's calibration applies
    // Modes 0 to 2 count as normal, 3 and 4 as low, 5 as critical. An event and an alarm refresh
    // follow a change of group, not of mode, so the move from 3 to 4 is silent. The refresh column
    // is a running total.
    struct Step {
        int counts;  // channel 5
        int calls;
        TPwrMgmtDriver::PwrModeT mode;
        std::vector<u32> newEvents;
        u32 refreshes;
    } const steps[] = {
        {605, 1, TPwrMgmtDriver::PWR_MODE_2, {66}, 0},  // 11.05 V: 0 and 2 are both normal; first temperature
        {545, 2, TPwrMgmtDriver::PWR_MODE_2, {}, 0},    // the average moves a third at a time
        {545, 1, TPwrMgmtDriver::PWR_MODE_3, {6}, 1},   // 10.45 V: "Power Low"
        {565, 3, TPwrMgmtDriver::PWR_MODE_3, {}, 1},    // 10.65 V: kept
        {380, 2, TPwrMgmtDriver::PWR_MODE_4, {}, 1},    // through mode 4, same group
        {380, 1, TPwrMgmtDriver::PWR_MODE_5, {7}, 2},   // 8.8 V: "Power Critical"
        {1100, 1, TPwrMgmtDriver::PWR_MODE_1, {8}, 3},  // 11.2 V on the way up: "Power Normal"
        {1100, 2, TPwrMgmtDriver::PWR_MODE_0, {}, 3},   // 16 V
    };
    std::vector<u32> want;
    // The voltage is the mean of the last three readings, and the very first reading counts in
    // full. After 11.05 V, two readings of 10.45 V give 10.65 V, which keeps mode 2; the third
    // gives 10.45 V and mode 3. On the way up, one reading of 16 V after two of 8.8 V gives 11.2
    // V, enough to leave mode 5 for mode 1.
    for (const Step& s : steps) {
        const u32 before = refreshes;
        Adc(5, s.counts);
        Monitor(s.calls);
        // The event list is not cleared between steps, so the expected list grows with it and an
        // extra event in any step shows.
        want.insert(want.end(), s.newEvents.begin(), s.newEvents.end());
        EXPECT_EQ(m_pwr->GetPwrSupplyMode(), s.mode) << s.counts;
        EXPECT_EQ(TStatusField::ReadPwrSupplyStatus(), s.mode) << s.counts;
        EXPECT_EQ(events, want) << s.counts;
        EXPECT_EQ(refreshes, s.refreshes) << s.counts;
        // Woken after the new mode is in place, so the alarm sees the change.
        if (refreshes != before) {
            EXPECT_EQ(modeAtRefresh, s.mode) << s.counts;
        }
    }
    EXPECT_NEAR(m_pwr->GetPwrSupplyVoltage(), 16.0f, 0.01f);
    EXPECT_EQ(m_pwr->GetAttachedPwrMode(), TPwrMgmtDriver::ATTACHED_NO_AC);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(PowerTest, NoCalibrationKeepsTheAverage) {
    dcSupplyCalLinkG.WireStandIn();  // both counts 0
    Adc(7, 0);
    Adc(5, 600);
    // With equal counts for 8 V and 15 V the calibration line has no slope to divide by, so the
    // reading must be left out and the voltage stays at its initial 0.
    Monitor();
    EXPECT_FALSE(std::isnan(m_pwr->GetPwrSupplyVoltage()));
    EXPECT_EQ(m_pwr->GetPwrSupplyVoltage(), 0.0f);
}

TEST_F(PowerTest, ChargerThresholds) {
    // The adapter counts as attached from 850 to 1006 counts and the DC input from 200. Charging
    // needs both: it starts above 200 DC counts, stops at 370, and from 340 to 369 stays as it
    // was, which is why 350 keeps it on but 340, after the stop, keeps it off. Losing either
    // source stops it.
    struct Step {
        int ac, dc;  // channels 7 and 5
        TPwrMgmtDriver::AttachedT code;
        bool charging;
        std::vector<u32> newEvents;
    } const steps[] = {
        {900, 250, TPwrMgmtDriver::ATTACHED_AC_AND_DC, true, {54}},
        {900, 350, TPwrMgmtDriver::ATTACHED_AC_AND_DC, true, {}},  // 340-369: unchanged
        {900, 369, TPwrMgmtDriver::ATTACHED_AC_AND_DC, true, {}},
        {900, 370, TPwrMgmtDriver::ATTACHED_AC_AND_DC, false, {55}},
        {900, 340, TPwrMgmtDriver::ATTACHED_AC_AND_DC, false, {}},
        {900, 200, TPwrMgmtDriver::ATTACHED_AC_AND_DC, false, {}},  // exactly 200: code 2, no change
        {900, 201, TPwrMgmtDriver::ATTACHED_AC_AND_DC, true, {54}},
        {850, 199, TPwrMgmtDriver::ATTACHED_AC_ONLY, false, {55}},
        {1006, 100, TPwrMgmtDriver::ATTACHED_AC_ONLY, false, {}},
        {1006, 300, TPwrMgmtDriver::ATTACHED_AC_AND_DC, true, {54}},
        {1007, 300, TPwrMgmtDriver::ATTACHED_NO_AC, false, {55}},
        {849, 300, TPwrMgmtDriver::ATTACHED_NO_AC, false, {}},
    };
    TSpiExpanderModel& exp = TChipModels::SpiExpander(1);
    std::vector<u32> want;
    for (const Step& s : steps) {
        Adc(7, s.ac);
        Adc(5, s.dc);
        events.clear();
        Monitor();
        std::vector<u32> charger;
        // The changing voltage can raise supply events as well, so the charger's own are picked
        // out: 54 for on, 55 for off.
        for (u32 e : events) {
            if (e == 54 || e == 55) charger.push_back(e);
        }
        EXPECT_EQ(m_pwr->GetAttachedPwrMode(), s.code) << s.ac << "/" << s.dc;
        EXPECT_EQ(m_pwr->IsCharging(), s.charging) << s.ac << "/" << s.dc;
        EXPECT_EQ(exp.PinLevel(9), !s.charging) << s.ac << "/" << s.dc;  // high = charging off
        EXPECT_EQ(charger, s.newEvents) << s.ac << "/" << s.dc;
        EXPECT_EQ(m_pwr->GetACPwrADCCnts(), s.ac);
        EXPECT_EQ(m_pwr->GetDCPwrADCCnts(), s.dc);
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(PowerTest, InitSwitchesChargingOffAndReadsTheSupplyOnce) {
    Adc(7, 900);  // 14.26 V from the AC adapter
    Adc(5, 250);
    ASSERT_TRUE(spiPExpdr[1].Write(TSpiPortExpander::PIN_9, 0));
    EXPECT_TRUE(m_pwr->Init());
    // No Monitor() call comes before this, so the value is from Init's own reading. With the
    // adapter attached its fixed scale applies instead of the DC calibration, and 14.26 V is below
    // the 14.9 V that mode 0 needs. 900 and 250 counts also meet the charging conditions, so
    // charging is on at the end.
    EXPECT_NEAR(m_pwr->GetPwrSupplyVoltage(), 16.22f * 900 / 1024, 0.001f);
    EXPECT_EQ(m_pwr->GetPwrSupplyMode(), TPwrMgmtDriver::PWR_MODE_1);
    EXPECT_TRUE(m_pwr->IsCharging());
}

TEST_F(PowerTest, BackupBatteryEveryTwelveHours) {
    Adc(7, 0);
    Adc(5, 1100);
    m_board.WriteFile("/sys/class/gpio/gpio98/value", "1\n");  // battery low
    Monitor();
    EXPECT_EQ(m_pwr->GetBkupBattStatus(), 1);
    EXPECT_NE(TStatusField::ReadStatusField() & TStatusField::STATUS_BACKUP_BATT_LOW, 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), 9u), 1);

    m_board.WriteFile("/sys/class/gpio/gpio98/value", "0\n");
    // The first call looked at the battery, so the next look is due exactly kBattCheckCalls calls
    // later: one call short still shows the old state.
    Monitor(TPwrMgmtDriver::kBattCheckCalls - 1);
    EXPECT_EQ(m_pwr->GetBkupBattStatus(), 1);  // not looked at again yet
    Monitor();
    EXPECT_EQ(m_pwr->GetBkupBattStatus(), 0);
    EXPECT_EQ(TStatusField::ReadStatusField() & TStatusField::STATUS_BACKUP_BATT_LOW, 0);
    // Event 9 marks the battery going low; recovery clears the status bit without an event.
    EXPECT_EQ(std::count(events.begin(), events.end(), 9u), 1);
}

TEST_F(PowerTest, EnclosureTemperatureWithHysteresis) {
    Adc(7, 0);
    Adc(5, 1100);
    TTempSensorModel& chip = TChipModels::TempSensor();
    struct Step {
        int celsius;  // 1000: the chip does not answer
        std::vector<u32> newEvents;
    } const steps[] = {{25, {66}}, {67, {}}, {70, {68}}, {67, {}}, {64, {66}}, {1000, {}},
                       {-22, {}},  {-25, {68}}, {-20, {}}, {-19, {66}}};
    // Event 68 reports a temperature out of range and 66 a return to normal, or a normal first
    // reading. The limits have hysteresis: 67 is silent both on the way up from 25 and on the way
    // down from 70, and the alarm ends at 64. On the cold side -25 raises it, -20 keeps it and -19
    // ends it. A chip that does not answer gives NaN and no event, and the state before it is
    // kept, so -22 afterwards is silent too.
    for (const Step& s : steps) {
        chip.SetPresent(s.celsius != 1000);
        if (s.celsius != 1000) chip.SetTemperature(static_cast<int8_t>(s.celsius));
        events.clear();
        // Exactly one reading falls into each step, whatever the position of the counter.
        Monitor(TPwrMgmtDriver::kTempCheckCalls);  // one reading per 60 calls
        std::vector<u32> temp;
        for (u32 e : events) {
            if (e == 66 || e == 68) temp.push_back(e);
        }
        EXPECT_EQ(temp, s.newEvents) << s.celsius;
        if (s.celsius == 1000) {
            EXPECT_TRUE(std::isnan(m_pwr->GetIntBoxTemp()));
        } else {
            EXPECT_EQ(m_pwr->GetIntBoxTemp(), static_cast<f32>(s.celsius));
        }
    }
}

TEST_F(PowerTest, SensorPortSupplyAndLevels) {
    TSensorPwrDriver pwr;
    TQuadDacModel& dac = TChipModels::QuadDac();
    TSpiExpanderModel& exp = TChipModels::SpiExpander(1);
    ASSERT_TRUE(spiDacG.Init());
    ASSERT_TRUE(pwr.On(2, 2000));
    EXPECT_EQ(dac.Value(2), 2000);
    EXPECT_FALSE(exp.PinLevel(2));  // on level 0
    EXPECT_TRUE(exp.PinLevel(1));
    EXPECT_TRUE(TSensorPwrDriver::IsEnabled(2));
    ASSERT_TRUE(pwr.On(0, 5000));
    // Levels above the 12-bit DAC's largest value are limited to 4095, not rejected.
    EXPECT_EQ(dac.Value(0), 4095);
    ASSERT_TRUE(pwr.Off(2));
    EXPECT_EQ(dac.Value(2), 0);
    EXPECT_TRUE(exp.PinLevel(2));
    EXPECT_FALSE(TSensorPwrDriver::IsEnabled(2));
    EXPECT_TRUE(TSensorPwrDriver::IsEnabled(0));
    ASSERT_TRUE(pwr.Off(0));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);

    struct Bad {
        bool on;
        u8 port;
        // Switching on needs a port from 0 to 3 and a level other than 0; switching off checks the
        // port as well.
        u32 level;
    } const bad[] = {{true, 1, 0}, {true, 4, 100}, {false, 5, 0}};
    for (const Bad& b : bad) {
        TAssertRecorder::Clear();
        EXPECT_FALSE(b.on ? pwr.On(b.port, b.level) : pwr.Off(b.port));
        EXPECT_TRUE(TAssertRecorder::Has("'TSensorPwrDriver'"));
    }
    // The refused request for port 1 left it off.
    EXPECT_FALSE(TSensorPwrDriver::IsEnabled(1));

    Adc(2, 512);
    // Half scale gives 7.485, less the fixed 0.7: 6.785. A port out of range reads as 0.
    EXPECT_NEAR(m_pwr->ReadCurrentSnsrPortPowerLvl(1), 14.97f * 512 / 1024 - 0.7f, 0.001f);
    EXPECT_EQ(m_pwr->ReadCurrentSnsrPortPowerLvl(4), 0.0f);
}

}  // namespace
