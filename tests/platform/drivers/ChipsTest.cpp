/*
 * Checks the drivers of the board's port expanders, converters, EEPROM and temperature sensor
 * against models of the chips. A test usually opens or initialises a driver, issues a request and
 * then inspects the model's registers, received commands or message count. Bad arguments and
 * absent chips are covered too, with attention to whether they assert or simply fail. The last
 * test steers the models through preset files and reads their state files, the way an outside tool
 * does.
 */
#include <cmath>
#include <vector>

#include "TChipModels.h"
#include "TDriverTestBoard.h"
#include "TEEPromDriver.h"
#include "TEepromModel.h"
#include "TExtAdcDriver.h"
#include "TExtDacDriver.h"
#include "TExtGpioDriver.h"
#include "TI2cAdcModel.h"
#include "TI2cDacModel.h"
#include "TI2cExpanderModel.h"
#include "TQuadDacModel.h"
#include "TSpiExpanderModel.h"
#include "TSpiPortExpander.h"
#include "TSpiQuadChanDac.h"
#include "TTempSensorModel.h"
#include "TTimer.h"
#include "temperatureSnsr.h"

namespace {

class ChipsTest : public TDriverTest {};

TEST_F(ChipsTest, SpiExpanderPins) {
    TSpiPortExpander& exp = spiPExpdr[0];
    TSpiExpanderModel& chip = TChipModels::SpiExpander(0);
    ASSERT_TRUE(exp.Init());
    EXPECT_EQ(0x28, chip.Register(0x0A));
    EXPECT_EQ(0xFF, chip.Register(0x01));

    // The outside level is high, so the low level seen below can only come from the expander
    // driving the pin.
    chip.SetInputLevel(9, true);
    ASSERT_TRUE(exp.CfgPinAsOutput(TSpiPortExpander::PIN_9, 0));
    // Pins 8 to 15 are port B, so pin 9 is its bit 1: 0xFF without 0x02 gives 0xFD. A set
    // direction bit means input.
    EXPECT_EQ(0xFD, chip.Register(0x01));        // direction B, bit 1 cleared
    EXPECT_FALSE(chip.PinLevel(9));
    EXPECT_EQ(0x00, chip.Register(0x15) & 0x02);  // port B latch, bit 1 cleared

    // A pin that is not an output is not written; nothing goes on the bus.
    const u32 before = chip.Messages();
    EXPECT_FALSE(exp.Write(TSpiPortExpander::PIN_3, 1));
    EXPECT_FALSE(exp.IsEnabled(TSpiPortExpander::PIN_3));
    EXPECT_EQ(before, chip.Messages());

    ASSERT_TRUE(exp.Write(TSpiPortExpander::PIN_9, 1));
    EXPECT_TRUE(chip.PinLevel(9));
    // The cast picks the overload that writes all 16 pins at once. The low byte goes to port A
    // (0x14) and the high byte to port B (0x15), including the bits of pins that are still inputs.
    ASSERT_TRUE(exp.Write(static_cast<u16>(0xA55A)));
    EXPECT_EQ(0x5A, chip.Register(0x14));
    EXPECT_EQ(0xA5, chip.Register(0x15));

    // A start value of 9 proves that the read stores a level.
    u8 level = 9;
    chip.SetInputLevel(2, true);
    ASSERT_TRUE(exp.Read(TSpiPortExpander::PIN_2, level));
    EXPECT_EQ(1, level);
    // Pins run from 0 to 15, so 16 is the first invalid one.
    EXPECT_FALSE(exp.CfgPinAsOutput(static_cast<TSpiPortExpander::PinT>(16), 1));
    EXPECT_TRUE(TAssertRecorder::Has("'TSpiPortExpander'"));
    // Expander 1 answers only its own address once the address pins are on.
    ASSERT_TRUE(spiPExpdr[1].Init());
    ASSERT_TRUE(spiPExpdr[1].CfgPinAsOutput(TSpiPortExpander::PIN_5, 1));
    EXPECT_TRUE(TChipModels::SpiExpander(1).PinLevel(5));
}

TEST_F(ChipsTest, QuadDac) {
    TSpiQuadChanDac& dac = spiDacG;
    TQuadDacModel& chip = TChipModels::QuadDac();
    ASSERT_TRUE(dac.Init());
    EXPECT_EQ(1u, chip.Resets());
    EXPECT_TRUE(chip.PoweredUp());
    EXPECT_EQ(2u, chip.Mode());
    struct {
        u32 value;
        u16 expected;
    } cases[] = {{0, 0}, {1234, 1234}, {4095, 4095}, {5000, 4095}};
    for (const auto& c : cases) {
        ASSERT_TRUE(dac.SetOutput(TSpiQuadChanDac::DAC_CHAN_2, c.value));
        EXPECT_EQ(c.expected, chip.Value(2)) << c.value;
    }
    ASSERT_TRUE(dac.Open(TSpiQuadChanDac::DAC_CHAN_2));
    // Initialising again while a channel is in use must not disturb its output, so the reset count
    // stays at 1.
    ASSERT_TRUE(dac.Init());  // a channel is open: no reset
    EXPECT_EQ(1u, chip.Resets());
    ASSERT_TRUE(dac.Close(TSpiQuadChanDac::DAC_CHAN_2));
    // Closing a channel also drives its output to zero.
    EXPECT_EQ(0u, chip.Value(2));
    EXPECT_FALSE(dac.IsOpen(TSpiQuadChanDac::DAC_CHAN_2));
    ASSERT_TRUE(dac.PowerDown());
    EXPECT_FALSE(chip.PoweredUp());
    const u32 before = chip.Messages();
    // Channel 4 is past the last one: the driver asserts and sends nothing, as the message count
    // shows.
    EXPECT_FALSE(dac.SetOutput(static_cast<TSpiQuadChanDac::ExtDacChanT>(4), 1));
    EXPECT_TRUE(TAssertRecorder::Has("'TSpiQuadChanDac'"));
    EXPECT_EQ(before, chip.Messages());
}

TEST_F(ChipsTest, I2cDacCommands) {
    TExtDacDriver dac(I2C_BUS_1, 0x1B);
    TI2cDacModel& chip = TChipModels::I2cDac(1, 1);
    ASSERT_TRUE(dac.Init());
    ASSERT_TRUE(dac.SetOutput(4096));
    const std::vector<std::vector<uint8_t>> expected = {
        {0x35, 0, 0}, {0x40, 0, 0}, {0x29, 0, 0}, {0x50, 0, 0x30}, {0xA0, 0xFF, 0xF0}};
    EXPECT_EQ(expected, chip.Commands());
    EXPECT_EQ(4095, chip.Value());
    chip.SetPresent(false);
    EXPECT_FALSE(dac.SetOutput(100));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

std::vector<u64> delays;
// Keeps the requested delays so that the test can check the driver's timing. It is a free function
// with a global list because the hook is a plain function pointer.
void RecordDelay(u64 us) { delays.push_back(us); }

TEST_F(ChipsTest, DeltaSigmaAdc) {
    TExtAdcDriver adc(I2C_BUS_1, 0x48);
    TI2cAdcModel& chip = TChipModels::I2cAdc(1, 0);
    s32 counts = -1;
    EXPECT_FALSE(adc.ReadRaw(counts));  // closed
    ASSERT_TRUE(adc.Init(TExtAdcDriver::EXT_ADC_SINGLE));
    EXPECT_EQ(0x14, chip.Configuration());

    ASSERT_TRUE(adc.Open(TExtAdcDriver::EXT_ADC_TAP_4, 0.5f, -100, TExtAdcDriver::EXT_ADC_PGA_2,
                         TExtAdcDriver::EXT_ADC_RATE_3, TExtAdcDriver::EXT_ADC_SINGLE));
    EXPECT_EQ(0x1D, adc.Configuration());
    chip.SetCounts(0x1234);
    // Drops whatever earlier steps recorded, so the list holds just the delays of the next read.
    delays.clear();
    SetDelayHook(&RecordDelay);
    ASSERT_TRUE(adc.ReadRaw(counts));
    EXPECT_EQ(0x1234, counts);
    // One reading takes four conversions, each with its own 160 ms wait, so callers are held up
    // for more than half a second.
    EXPECT_EQ(4u, chip.Conversions());
    EXPECT_EQ((std::vector<u64>{160000, 160000, 160000, 160000}), delays);  // 640 ms in all
    f32 value = 0;
    ASSERT_TRUE(adc.ReadEU(value));
    // The offset is added before scaling: (4660 - 100) * 0.5 = 2280.
    EXPECT_FLOAT_EQ((0x1234 - 100) * 0.5f, value);

    // A conversion that never becomes ready fails the read instead of returning an old value.
    chip.SetNotReady(true);
    EXPECT_FALSE(adc.ReadRaw(counts));
    chip.SetNotReady(false);

    // Continuous conversion: the chip must report the expected configuration.
    ASSERT_TRUE(adc.Init(TExtAdcDriver::EXT_ADC_CONTINUOUS));
    ASSERT_TRUE(adc.Open(TExtAdcDriver::EXT_ADC_TAP_1, 1.0f, 0, TExtAdcDriver::EXT_ADC_PGA_1,
                         TExtAdcDriver::EXT_ADC_RATE_1, TExtAdcDriver::EXT_ADC_CONTINUOUS));
    ASSERT_TRUE(adc.ReadRaw(counts));
    EXPECT_EQ(0x1234, counts);
    // Changes the expected gain with no new Init(), so the chip still reports the earlier
    // configuration. The read must fail and set the counts to 0, not pass on a value taken at the
    // wrong gain.
    ASSERT_TRUE(adc.Open(TExtAdcDriver::EXT_ADC_TAP_1, 1.0f, 0, TExtAdcDriver::EXT_ADC_PGA_4,
                         TExtAdcDriver::EXT_ADC_RATE_1, TExtAdcDriver::EXT_ADC_CONTINUOUS));
    EXPECT_FALSE(adc.ReadRaw(counts));
    EXPECT_EQ(0, counts);
    chip.SetPresent(false);
    EXPECT_FALSE(adc.Init(TExtAdcDriver::EXT_ADC_SINGLE));
}

TEST_F(ChipsTest, EepromRangeAndContent) {
    TEEPromDriver eeprom(I2C_BUS_0);
    const u8 record[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    ASSERT_TRUE(TChipModels::ModuleEeprom().Poke(8188, record, 4));
    struct {
        u32 address, n;
        bool ok;
    } cases[] = {{8190, 2, false}, {8189, 2, true}, {8188, 3, true}, {0, 8192, false}};
    for (const auto& c : cases) {
        u8 buf[8] = {};
        EXPECT_EQ(c.ok, eeprom.Read(c.address, buf, c.n)) << c.address;
        if (c.ok) {
            // The record starts at 8188, so a read at 8189 must begin with its second byte, 0xAD.
            EXPECT_EQ(record[c.address - 8188], buf[0]) << c.address;
        }
    }
    u8 erased = 0;
    ASSERT_TRUE(eeprom.Read(0, &erased, 1));
    EXPECT_EQ(0xFF, erased);
    TChipModels::ModuleEeprom().SetPresent(false);
    EXPECT_FALSE(eeprom.Read(0, &erased, 1));
}

TEST_F(ChipsTest, TemperatureSensor) {
    struct {
        int8_t raw;
        f32 expected;
    } cases[] = {{25, 25.0f}, {static_cast<int8_t>(0xF6), -10.0f}, {static_cast<int8_t>(0x80), -128.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        TChipModels::TempSensor().SetTemperature(c.raw);
        EXPECT_FLOAT_EQ(c.expected, temperatureSnsr::ProcessTemp()) << int(c.raw);
        // This getter returns the result kept by ProcessTemp(), so it has to be called after it.
        EXPECT_FLOAT_EQ(c.expected, temperatureSnsr::GetInternalCompartmentTemp());
    }
    TChipModels::TempSensor().SetPresent(false);
    EXPECT_TRUE(std::isnan(temperatureSnsr::ProcessTemp()));
    // A failed read replaces the kept temperature with NaN, so callers do not go on using the last
    // good value.
    EXPECT_TRUE(std::isnan(temperatureSnsr::GetInternalCompartmentTemp()));
}

std::vector<unsigned long> changes;
void OnChange(unsigned long arg) { changes.push_back(arg); }

TEST_F(ChipsTest, I2cExpander) {
    TExtGpioDriver exp(I2C_BUS_0, 0x75);
    TI2cExpanderModel& chip = TChipModels::I2cExpander(0);
    ASSERT_TRUE(exp.Init());
    // Each register write is one 3-byte write (register, low, high), in this
    // order; the one-byte register 0x4F too. The 1-byte writes point a read-back.
    std::vector<std::vector<uint8_t>> writes;
    // Skips the 1-byte writes that set the register for a read-back, leaving the real register
    // writes in order.
    for (const auto& w : chip.Writes()) {
        if (w.size() != 1) writes.push_back(w);
    }
    const std::vector<std::vector<uint8_t>> initWrites = {
        {0x4F, 0x00, 0x00}, {0x06, 0xFF, 0xFF}, {0x02, 0xFF, 0xFF}, {0x04, 0x00, 0x00}, {0x40, 0xFF, 0xFF},
        {0x42, 0xFF, 0xFF}, {0x44, 0xFF, 0xFF}, {0x46, 0x00, 0x00}, {0x48, 0xFF, 0xFF}, {0x4A, 0xFF, 0xFF}};
    EXPECT_EQ(initWrites, writes);
    EXPECT_EQ(0xFFFF, chip.Register16(0x44));
    EXPECT_EQ(0x0000, chip.Register16(0x46));

    // A verified write whose read-back differs once is retried; twice fails.
    chip.CorruptNextWrites(1);
    EXPECT_TRUE(exp.WriteRegister(TExtGpioDriver::REG_POLARITY, 0x00F0));
    // Corrupts the first write and its single retry, so the driver gives up.
    chip.CorruptNextWrites(2);
    EXPECT_FALSE(exp.WriteRegister(TExtGpioDriver::REG_POLARITY, 0x0F00));

    ASSERT_TRUE(exp.OpenPinAsOutput(TExtGpioDriver::PIN_0, 0));
    EXPECT_FALSE(chip.PinLevel(0));
    ASSERT_TRUE(exp.Write(TExtGpioDriver::PIN_0, 1));
    EXPECT_TRUE(chip.PinLevel(0));
    EXPECT_FALSE(exp.OpenPinAsOutput(static_cast<TExtGpioDriver::PinT>(16), 0));

    ASSERT_TRUE(exp.OpenPinAsInput(TExtGpioDriver::PIN_3, TExtGpioDriver::INPUT_PULL_UP, &OnChange, 3));
    ASSERT_TRUE(exp.OpenPinAsInput(TExtGpioDriver::PIN_12, TExtGpioDriver::INPUT_PULL_DOWN, &OnChange, 12));
    // With no pull and no callback, pin 7 is the counterexample: its pull and its interrupt must
    // stay off. Its argument 7 would show up in the list if it were called by mistake.
    ASSERT_TRUE(exp.OpenPinAsInput(TExtGpioDriver::PIN_7, TExtGpioDriver::INPUT_NO_PULL, nullptr, 7));
    // The mask 0x1088 selects pins 12, 7 and 3, and 0x1008 is pins 12 and 3. The interrupt mask
    // below is the inverse, 0xEFF7, because a cleared bit enables a pin.
    EXPECT_EQ(0x1008, chip.Register16(0x46) & 0x1088);  // pulls on for 3 and 12 only
    EXPECT_EQ(0x0008, chip.Register16(0x48) & 0x1088);  // pull-up for 3
    EXPECT_EQ(0xEFF7, chip.Register16(0x4A));           // unmasked: 3 and 12
    EXPECT_FALSE(exp.Write(TExtGpioDriver::PIN_3, 1));  // an input

    changes.clear();
    chip.SetInputs(0x1088);  // pins 3, 7 and 12 change
    u16 levels = 0;
    ASSERT_TRUE(exp.Read(levels));
    EXPECT_EQ(0x1088, levels & 0x1088);
    // Reading the port is what runs the callbacks, from the highest changed pin down, so 12 comes
    // before 3.
    EXPECT_EQ((std::vector<unsigned long>{12, 3}), changes);
    EXPECT_EQ(1, exp.GetIntPinStatus(TExtGpioDriver::PIN_12));
    ASSERT_TRUE(exp.DisableIsrHandling(TExtGpioDriver::PIN_12));
    EXPECT_FALSE(exp.DisableIsrHandling(TExtGpioDriver::PIN_7));  // no callback
    changes.clear();
    chip.SetInputs(0x0000);
    u8 level = 1;
    ASSERT_TRUE(exp.Read(TExtGpioDriver::PIN_3, level));
    EXPECT_EQ(0, level);
    // All three pins fell, but pin 12's handling is now disabled and pin 7 never had a callback,
    // so pin 3 alone is reported.
    EXPECT_EQ((std::vector<unsigned long>{3}), changes);

    chip.SetPresent(false);
    EXPECT_FALSE(exp.Init());
}

}  // namespace

namespace {

// The board tool drives the models of a running program through files.
TEST_F(ChipsTest, PresetAndStateFiles) {
    // The file name gives the bus and the address. The preset takes effect at the next access to
    // the chip, with no restart or new driver object.
    m_board.WriteFile("/board/chips/i2c-2.0x48.preset", "celsius=-12\n");
    EXPECT_FLOAT_EQ(-12.0f, temperatureSnsr::ProcessTemp());
    m_board.WriteFile("/board/chips/i2c-2.0x48.preset", "present=0\n");
    EXPECT_TRUE(std::isnan(temperatureSnsr::ProcessTemp()));

    m_board.WriteFile("/board/chips/i2c-1.0x48.preset", "counts=0x0102\nnot_ready=0\n");
    TExtAdcDriver adc(I2C_BUS_1, 0x48);
    ASSERT_TRUE(adc.Open(TExtAdcDriver::EXT_ADC_TAP_1, 1.0f, 0, TExtAdcDriver::EXT_ADC_PGA_1,
                         TExtAdcDriver::EXT_ADC_RATE_0, TExtAdcDriver::EXT_ADC_SINGLE));
    s32 counts = 0;
    ASSERT_TRUE(adc.ReadRaw(counts));
    EXPECT_EQ(0x0102, counts);

    m_board.WriteFile("/board/chips/spidev1.2.preset", "inputs=0x0004\n");
    ASSERT_TRUE(spiPExpdr[1].Init());
    ASSERT_TRUE(spiPExpdr[1].CfgPinAsOutput(TSpiPortExpander::PIN_9, 1));
    u8 level = 0;
    ASSERT_TRUE(spiPExpdr[1].Read(TSpiPortExpander::PIN_2, level));
    EXPECT_EQ(1, level);
    // The output word has bit 9 set for the driven pin (0x0200). The levels add the preset input
    // on pin 2 (0x0004), which gives 0x0204.
    EXPECT_EQ("outputs=0x0200\nlevels=0x0204\n", m_board.ReadFile("/board/chips/spidev1.2.state"));
    TExtDacDriver dac(I2C_BUS_0, 0x1A);
    ASSERT_TRUE(dac.SetOutput(2000));
    // The state file already holds the new value when SetOutput() returns.
    EXPECT_EQ("value=2000\n", m_board.ReadFile("/board/chips/i2c-0.0x1A.state"));
}

}  // namespace
