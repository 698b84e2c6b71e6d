/*
 * Runs the LED driver against a temporary board tree and reads back the PWM files it wrote. Each
 * step overwrites the three duty files with a marker, makes one call and compares the files in
 * channel order, so a channel the call skipped still shows the marker. The steps form one
 * sequence, since what a call writes depends on the function set before it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "TAssertRecorder.h"
#include "TLedDriver.h"
#include "TTempBoard.h"
#include "TTimer.h"

namespace {

void NoDelay(u64) {}

const char* const kChannels[3] = {"/sys/class/pwm/pwmchip8/pwm0/", "/sys/class/pwm/pwmchip0/pwm1/",
                                  "/sys/class/pwm/pwmchip8/pwm1/"};

// Strips newlines at the end, so "400000\n" compares as "400000" and the marker as plain
// "untouched".
std::string Duty(const TTempBoard& b, int ch) {
    std::string s = b.ReadFile(std::string(kChannels[ch]) + "duty_cycle");
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// Marks every channel's duty file, so that a test sees which ones a call wrote.
void Mark(const TTempBoard& b) {
    for (int ch = 0; ch < 3; ++ch) b.WriteFile(std::string(kChannels[ch]) + "duty_cycle", "untouched\n");
}

std::string Duties(const TTempBoard& b) { return Duty(b, 0) + " " + Duty(b, 1) + " " + Duty(b, 2); }

// One test: the driver remembers the last function across instances, as the
// unit's single instance does across its calls.
TEST(StatusLed, ColoursAndWhichChannelsEachCallWrites) {
    SetDelayHook(&NoDelay);
    TTempBoard board;
    TLedDriver led;
    ASSERT_TRUE(led.Init());
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(board.ReadFile(std::string(kChannels[ch]) + "polarity").substr(0, 8), "inversed") << ch;
        EXPECT_EQ(board.ReadFile(std::string(kChannels[ch]) + "period").substr(0, 7), "1000000") << ch;
        EXPECT_EQ(Duty(board, ch), "0") << ch;
    }
    EXPECT_EQ(board.ReadFile("/sys/class/gpio/gpio38/value").substr(0, 1), "0");

    struct Step {
        bool on;
        TLedDriver::LedFnT fn;
        bool ok;
        const char* duties;  // channel 0, 1, 2 afterwards
    } const steps[] = {
        {false, TLedDriver::LED_PGM_MISMATCH, true, "0 0 0"},  // first Off: all three
        {true, TLedDriver::LED_ALL_WELL, true, "0 400000 0"},
        {true, TLedDriver::LED_ALL_WELL, true, "untouched 400000 untouched"},  // same function: its channel only
        {true, TLedDriver::LED_BACKUP_BATT_LOW, true, "400000 110000 0"},
        {true, TLedDriver::LED_ALARM, true, "400000 0 0"},
        {false, TLedDriver::LED_ALARM, true, "0 0 0"},
        {true, TLedDriver::LED_NONE, false, "untouched untouched untouched"},
        {false, static_cast<TLedDriver::LedFnT>(40), false, "untouched untouched untouched"},
    };
    // Keep the order of the steps: the repeated LED_ALL_WELL writes channel 1 alone, while the
    // change to LED_BACKUP_BATT_LOW writes all three. The refused values, LED_NONE and 40, must
    // leave every marker in place.
    for (const Step& s : steps) {
        Mark(board);
        EXPECT_EQ(s.on ? led.On(s.fn, 0) : led.Off(s.fn, 0), s.ok) << s.on << " " << s.fn;
        EXPECT_EQ(Duties(board), s.duties) << s.on << " " << s.fn;
    }
    // The on state is kept per function, not per lit colour: LED_ALL_WELL still counts as on
    // although later steps replaced its duties.
    EXPECT_TRUE(led.IsOn(TLedDriver::LED_ALL_WELL));       // never switched off
    EXPECT_TRUE(led.IsOn(TLedDriver::LED_BACKUP_BATT_LOW));
    EXPECT_FALSE(led.IsOn(TLedDriver::LED_ALARM));
    EXPECT_FALSE(led.IsOn(TLedDriver::LED_NONE));
    EXPECT_FALSE(led.IsOn(static_cast<TLedDriver::LedFnT>(40)));
    EXPECT_TRUE(led.Off(TLedDriver::LED_ALL_WELL, 0));
    EXPECT_FALSE(led.IsOn(TLedDriver::LED_ALL_WELL));
    SetDelayHook(nullptr);
}

TEST(StatusLed, InitFailsWhenAChannelCannotOpen) {
    SetDelayHook(&NoDelay);
    TTempBoard board;
    // Must go before Init. Channels 0 and 2 both sit on pwmchip8, while pwmchip0 keeps its export
    // file.
    unlink(board.Path("/sys/class/pwm/pwmchip8/export").c_str());
    TLedDriver led;
    EXPECT_FALSE(led.Init());
    SetDelayHook(nullptr);
}

}  // namespace
