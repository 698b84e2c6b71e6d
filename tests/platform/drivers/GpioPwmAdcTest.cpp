/*
 * Checks the GPIO, PWM and ADC drivers through the sysfs files they use under a temporary board
 * root. A test works the files through m_board on one side and calls the driver on the other,
 * while TAssertRecorder shows whether a refused call also raised an assertion. The edge test adds
 * a thread run by the GPIO line, which reports to the test through two atomics. Object scope
 * matters in the GPIO tests, because destroying the owner of a line removes that line from the
 * board.
 */
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "GPIO.h"
#include "TAdcMuxDriver.h"
#include "TDriverTestBoard.h"
#include "TPwmDriver.h"
#include "TWait.h"

namespace {

class GpioTest : public TDriverTest {};

TEST_F(GpioTest, ExportCreatesLineAndDestructionRemovesIt) {
    {
        GPIO line(GPIO::BANK_3, 23, GPIO::DIR_OUT, GPIO::VALUE_HIGH);
        // The line number is bank * 32 + pin: 3 * 32 + 23 = 119, which is also the number in the
        // sysfs paths.
        EXPECT_EQ(119, line.number());
        EXPECT_EQ("119", m_board.ReadFile("/sys/class/gpio/export"));
        EXPECT_EQ("out", m_board.ReadFile("/sys/class/gpio/gpio119/direction"));
        EXPECT_EQ("1", m_board.ReadFile("/sys/class/gpio/gpio119/value"));
        // A second owner of an exported line is refused and leaves it alone.
        { GPIO again(GPIO::BANK_3, 23); }
        EXPECT_TRUE(TAssertRecorder::Has("'gpio'"));
        // The refused object is already destroyed here. Its destructor must not remove a line it
        // never owned, so the first owner still holds the lock.
        EXPECT_TRUE(line.isLocked());
        { GPIO again(GPIO::BANK_3, 23, GPIO::DIR_IN, GPIO::VALUE_LOW); }
        // The refused owner asked for input and low, the opposite of what the line has, so any
        // write it made would show in these two files.
        EXPECT_EQ("out", m_board.ReadFile("/sys/class/gpio/gpio119/direction"));
        EXPECT_EQ("1", m_board.ReadFile("/sys/class/gpio/gpio119/value"));
        EXPECT_TRUE(line.isLocked());
    }
    EXPECT_FALSE(access(m_board.Path("/sys/class/gpio/gpio119").c_str(), F_OK) == 0);
}

TEST_F(GpioTest, PinOutsideBankAssertsAndTouchesNothing) {
    // Pin 32 is one past the end of a 32-pin bank: 1 * 32 + 32 = 64 would silently name pin 0 of
    // bank 2.
    GPIO line(GPIO::BANK_1, 32, GPIO::DIR_OUT, GPIO::VALUE_HIGH);
    EXPECT_EQ(1u, TAssertRecorder::Count());
    EXPECT_FALSE(line.isLocked());
    EXPECT_FALSE(line.setValue(GPIO::VALUE_LOW));
    EXPECT_EQ("", m_board.ReadFile("/sys/class/gpio/export"));
}

TEST_F(GpioTest, LevelsDirectionAndStreams) {
    GPIO in(GPIO::BANK_0, 2, GPIO::DIR_IN, GPIO::VALUE_LOW);
    EXPECT_EQ("none", m_board.ReadFile("/sys/class/gpio/gpio2/edge"));
    EXPECT_FALSE(in.setValue(GPIO::VALUE_HIGH));  // an input has no level to set
    EXPECT_EQ(1u, TAssertRecorder::Count());
    ASSERT_TRUE(in.streamOpen());
    // Anything but 0 or 1 reads as low and raises an assertion. The recorder is cleared for each
    // row so that an assertion belongs to the row that caused it.
    struct {
        const char* content;
        GPIO::ValueT expected;
        bool asserts;
    } cases[] = {{"1\n", GPIO::VALUE_HIGH, false}, {"0\n", GPIO::VALUE_LOW, false}, {"x\n", GPIO::VALUE_LOW, true}};
    for (const auto& c : cases) {
        TAssertRecorder::Clear();
        m_board.WriteFile("/sys/class/gpio/gpio2/value", c.content);
        // The stream was opened once, before the loop, so each read has to fetch the file's new
        // content and not a value buffered earlier.
        EXPECT_EQ(c.expected, in.streamRead()) << c.content;
        EXPECT_EQ(c.asserts, TAssertRecorder::Has("'gpio'")) << c.content;
    }

    GPIO out(GPIO::BANK_1, 15, GPIO::DIR_OUT, GPIO::VALUE_LOW);
    ASSERT_TRUE(out.streamOpen());
    for (GPIO::ValueT v : {GPIO::VALUE_HIGH, GPIO::VALUE_LOW, GPIO::VALUE_HIGH}) {
        EXPECT_TRUE(out.streamWrite(v));
        EXPECT_EQ(v, out.getValue());
    }
    EXPECT_EQ("1\n", m_board.ReadFile("/sys/class/gpio/gpio47/value"));

    // A line whose direction cannot be read is not written on a guess.
    TAssertRecorder::Clear();
    unlink(m_board.Path("/sys/class/gpio/gpio47/direction").c_str());
    EXPECT_FALSE(out.streamWrite(GPIO::VALUE_LOW));
    EXPECT_TRUE(TAssertRecorder::Has("'gpio'"));
    EXPECT_EQ("1\n", m_board.ReadFile("/sys/class/gpio/gpio47/value"));
}

// Written on the line's edge thread and read on the test's thread, hence atomic. OnEdge stores the
// argument before it raises the count, so whoever has seen the call also sees its argument.
std::atomic<int> edgeCalls{0};
std::atomic<unsigned> edgeArg{0};
void OnEdge(unsigned int arg) {
    edgeArg = arg;
    ++edgeCalls;
}

// True only for exactly this many calls. After an edge that must not be reported the count already
// matches, so the sleep is what gives an unwanted extra call time to appear and break the
// equality.
bool WaitFor(int calls) {
    TWait::Until([&] { return edgeCalls.load() >= calls; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // no call more
    return edgeCalls.load() == calls;
}

// Compares the name of each thread of this process. A thread that ends during the scan leaves comm
// empty and matches nothing. Linux keeps at most 15 characters of a thread name, so a longer one
// would never be found.
bool ThreadNamed(const std::string& name) {
    DIR* d = opendir("/proc/self/task");
    bool found = false;
    while (dirent* e = readdir(d)) {
        std::ifstream f(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string comm;
        std::getline(f, comm);
        found = found || comm == name;
    }
    closedir(d);
    return found;
}

TEST_F(GpioTest, EdgeThreadCallsOnceAtStartThenPerMatchingEdge) {
    // The counter is global and outlives the fixture, so a repeated run would otherwise start from
    // the old count.
    edgeCalls = 0;
    GPIO line(GPIO::BANK_0, 10, GPIO::DIR_IN, GPIO::VALUE_LOW);
    ASSERT_TRUE(line.setEdgeType(GPIO::EDGE_RISING));
    ASSERT_TRUE(line.waitForEdge(&OnEdge, "RainPoll", 7));
    EXPECT_TRUE(WaitFor(1));
    EXPECT_EQ(7u, edgeArg.load());
    EXPECT_TRUE(ThreadNamed("RainPoll"));
    m_board.WriteFile("/sys/class/gpio/gpio10/value", "1\n");  // rising
    EXPECT_TRUE(WaitFor(2));
    m_board.WriteFile("/sys/class/gpio/gpio10/value", "0\n");  // falling: not reported
    EXPECT_TRUE(WaitFor(2));
    line.waitForEdgeCancel();
    // Joined; the system may list an ended thread a moment longer (under
    // the target's emulator, for a while).
    EXPECT_TRUE(TWait::Until([] { return !ThreadNamed("RainPoll"); }));
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

class PwmTest : public TDriverTest {};

TEST_F(PwmTest, PeriodAndDutyInNanoseconds) {
    // The period is 1e9 / hz and the duty a percentage of it: 1000 Hz gives 1000000 ns, and 40 %
    // of that is 400000. The 3 Hz row expects single-precision rounding: floats near 333333333 lie
    // 32 apart, which gives 333333344, and half of that is 166666672.
    struct {
        u64 hz;
        u32 duty;
        const char* period;
        const char* dutyNs;
    } cases[] = {{1000, 40, "1000000", "400000"}, {1000, 11, "1000000", "110000"}, {3, 50, "333333344", "166666672"}};
    for (const auto& c : cases) {
        TPwmDriver pwm(TPwmDriver::PWM_UNIT_1, TPwmDriver::PWM_CHAN_1, TPwmDriver::PWM_POLARITY_INVERSED, c.hz, c.duty);
        ASSERT_TRUE(pwm.Open());
        EXPECT_EQ(c.period, m_board.ReadFile("/sys/class/pwm/pwmchip8/pwm1/period"));
        EXPECT_EQ(c.dutyNs, m_board.ReadFile("/sys/class/pwm/pwmchip8/pwm1/duty_cycle"));
        EXPECT_EQ("inversed", m_board.ReadFile("/sys/class/pwm/pwmchip8/pwm1/polarity"));
        EXPECT_EQ("1", m_board.ReadFile("/sys/class/pwm/pwmchip8/pwm1/enable"));
        // Reset for the next case: a smaller period needs the duty cleared.
        ASSERT_TRUE(pwm.ChangeDutyCycle(0));
    }
}

TEST_F(PwmTest, ChannelLeftEnabledIsReconfigured) {
    // This object stays in scope and never stops its channel, so the next one meets it enabled, at
    // 20 % and with the other polarity.
    TPwmDriver earlier(TPwmDriver::PWM_UNIT_0, TPwmDriver::PWM_CHAN_0, TPwmDriver::PWM_POLARITY_NORMAL, 1000, 20);
    ASSERT_TRUE(earlier.Open());
    // The polarity cannot change on an enabled channel: Open must disable it first.
    TPwmDriver now(TPwmDriver::PWM_UNIT_0, TPwmDriver::PWM_CHAN_0, TPwmDriver::PWM_POLARITY_INVERSED, 1000, 60);
    ASSERT_TRUE(now.Open());
    EXPECT_EQ("inversed", m_board.ReadFile("/sys/class/pwm/pwmchip0/pwm0/polarity"));
    EXPECT_EQ("600000", m_board.ReadFile("/sys/class/pwm/pwmchip0/pwm0/duty_cycle"));
    // The duty is a percentage up to 100: 101 is refused, while 100 makes the duty as long as the
    // period, 1000000 ns.
    EXPECT_FALSE(now.ChangeDutyCycle(101));
    EXPECT_TRUE(now.ChangeDutyCycle(100));
    EXPECT_EQ("1000000", m_board.ReadFile("/sys/class/pwm/pwmchip0/pwm0/duty_cycle"));
    EXPECT_TRUE(now.Stop());
    EXPECT_EQ("0", m_board.ReadFile("/sys/class/pwm/pwmchip0/pwm0/enable"));
    EXPECT_TRUE(now.Stop());
    EXPECT_TRUE(now.Start());
    EXPECT_EQ("1", m_board.ReadFile("/sys/class/pwm/pwmchip0/pwm0/enable"));

    // This channel was never opened, so even a duty within range is refused.
    TPwmDriver unopened(TPwmDriver::PWM_UNIT_0, TPwmDriver::PWM_CHAN_1, TPwmDriver::PWM_POLARITY_NORMAL, 1000, 10);
    EXPECT_FALSE(unopened.ChangeDutyCycle(10));
}

class AdcTest : public TDriverTest {
protected:
    // Closes the channels a test left open before the base class takes the delay hook away. IsOpen
    // is asked first, so Close is called on open channels only.
    void TearDown() override {
        for (int ch = 0; ch < TAdcMuxDriver::ADC_CHAN_COUNT; ++ch) {
            if (m_adc.IsOpen(static_cast<TAdcMuxDriver::AdcMuxChanT>(ch)))
                m_adc.Close(static_cast<TAdcMuxDriver::AdcMuxChanT>(ch));
        }
        TDriverTest::TearDown();
    }
    void SetRaw(int ch, const std::string& v) {
        m_board.WriteFile("/sys/bus/iio/devices/iio:device0/in_voltage" + std::to_string(ch) + "_raw", v);
    }
    TAdcMuxDriver m_adc;
};

TEST_F(AdcTest, EngineeringUnits) {
    // Each channel has its own scale: 512 counts make 17.515 on channel 5 but 8.11 on channel 7.
    struct {
        TAdcMuxDriver::AdcMuxChanT ch;
        u32 counts;
        f32 expected;
    } cases[] = {{TAdcMuxDriver::ADC_CHAN_5, 512, 17.515f}, {TAdcMuxDriver::ADC_CHAN_7, 512, 8.11f},
                 {TAdcMuxDriver::ADC_CHAN_0, 1024, 14.27f}, {TAdcMuxDriver::ADC_CHAN_1, 512, 1.25f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(m_adc.Open(c.ch));
        EXPECT_EQ("1", m_board.ReadFile("/sys/bus/iio/devices/iio:device0/scan_elements/in_voltage" +
                                        std::to_string(c.ch) + "_en"));
        EXPECT_NEAR(c.expected, m_adc.ReadEU(c.ch, c.counts), 1e-4) << c.ch;
    }
    // With 0 passed as counts, ReadEU takes the raw file instead: 1024 there gives 16.22, twice
    // the 8.11 of 512 counts.
    SetRaw(7, "1024\n");
    EXPECT_NEAR(16.22f, m_adc.ReadEU(TAdcMuxDriver::ADC_CHAN_7, 0), 1e-4);
    // Another instance opening an enabled channel gets its scale too.
    TAdcMuxDriver other;
    ASSERT_TRUE(other.Open(TAdcMuxDriver::ADC_CHAN_7));
    EXPECT_NEAR(8.11f, other.ReadEU(TAdcMuxDriver::ADC_CHAN_7, 512), 1e-4);
    EXPECT_EQ(0u, TAssertRecorder::Count());
}

TEST_F(AdcTest, AveragingClosedChannelAndMissingFile) {
    u32 counts = 99;
    EXPECT_FALSE(m_adc.Read(TAdcMuxDriver::ADC_CHAN_3, counts, TAdcMuxDriver::ADC_TAP_1));
    EXPECT_TRUE(TAssertRecorder::Has("'TAdcMuxDriver'"));
    TAssertRecorder::Clear();
    // A channel number out of range raises an assertion, whereas asking about a valid closed
    // channel, as TearDown does, is an ordinary question.
    EXPECT_FALSE(m_adc.IsOpen(static_cast<TAdcMuxDriver::AdcMuxChanT>(8)));
    EXPECT_EQ(1u, TAssertRecorder::Count());

    ASSERT_TRUE(m_adc.Open(TAdcMuxDriver::ADC_CHAN_3));
    SetRaw(3, "1023\n");
    // Averaging equal samples must give the sample back: 8 * 1023 = 8184, and 8184 / 8 = 1023.
    ASSERT_TRUE(m_adc.Read(TAdcMuxDriver::ADC_CHAN_3, counts, TAdcMuxDriver::ADC_TAP_8));
    EXPECT_EQ(1023u, counts);
    unlink(m_board.Path("/sys/bus/iio/devices/iio:device0/in_voltage3_raw").c_str());
    EXPECT_FALSE(m_adc.Read(TAdcMuxDriver::ADC_CHAN_3, counts, TAdcMuxDriver::ADC_TAP_2));
    // The failed read overwrites the 1023 left by the previous one, so a caller cannot mistake an
    // old reading for a new one.
    EXPECT_EQ(0u, counts);
}

}  // namespace
