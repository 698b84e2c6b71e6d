/*
 * Runs the two watchdog drivers on temporary boards and checks what they leave there: the log of
 * kicks and closes, the marker of a fired watchdog and the exported GPIO lines. The delay hook
 * doubles as a way in, since it lets a test change a line's value in the middle of the external
 * driver's Init. The last test forks, so that the segmentation fault happens in a child, and the
 * parent then parses the backtrace file.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>

#include "TAssertRecorder.h"
#include "TBoardModels.h"
#include "TTempBoard.h"
#include "TTimer.h"
#include "TWdgDriver.h"
#include "WdgExtDriver.h"

namespace {

std::string presetRoot;  // where the delay hook presets the expiry line

void PresetExpiredLine(u64) {
    // Runs while a freshly exported line settles: the external watchdog's
    // expiry line (126) reads high, as after a reset by that watchdog.
    if (presetRoot.empty()) return;
    // An ofstream creates no directories, so until gpio126 is exported the open fails and the call
    // changes nothing.
    std::ofstream v(presetRoot + "/sys/class/gpio/gpio126/value");
    if (v) v << "1\n";
}

void NoDelay(u64) {}

class WatchdogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TBoardModels::InstallAll();
        SetDelayHook(&NoDelay);
        TAssertRecorder::Clear();
    }
    void TearDown() override {
        SetDelayHook(nullptr);
        presetRoot.clear();
    }
    // Looks at the fixture's board only; tests that make a board of their own call access with
    // that board's root.
    bool Exists(const char* p) const { return access(m_board.Path(p).c_str(), F_OK) == 0; }
    TTempBoard m_board;
};

TEST_F(WatchdogTest, BootStatusKicksAndTheTwoWaysToClose) {
    struct Case {
        const char* bootStatus;  // nullptr: no file (power-up)
        bool letFire;
        bool expired;
        const char* closeLine;
    } const cases[] = {{nullptr, true, false, "close armed"}, {"0", false, false, "close disarmed"}, {"1\n", false, true, "close disarmed"}};
    for (const Case& c : cases) {
        // Each case gets a fresh board, so the log compared below holds this case's lines alone.
        TTempBoard board;
        if (c.bootStatus) board.WriteFile("/board/watchdog_bootstatus", c.bootStatus);
        TWdgDriver wdg;
        ASSERT_TRUE(wdg.Init());
        EXPECT_EQ(wdg.DidWatchdogExpire(), c.expired);
        wdg.KeepWatchdogAlive();
        wdg.CloseWdgAndReboot(c.letFire);
        EXPECT_FALSE(wdg.IsOpen());
        // With the opposite argument, a second close that took effect would show up as another
        // close line or a wrong fired marker.
        wdg.CloseWdgAndReboot(!c.letFire);  // closed: nothing happens
        wdg.KeepWatchdogAlive();
        // KeepWatchdogAlive is called once while the device is open, so the other kick is the
        // driver's own. The calls after the close must add nothing.
        EXPECT_EQ(board.ReadFile("/board/watchdog.log"), std::string("kick\nkick\n") + c.closeLine + "\n");
        EXPECT_EQ(access((board.Root() + "/board/watchdog_fired").c_str(), F_OK) == 0, c.letFire);
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(WatchdogTest, MissingDeviceIsAFatalAssertion) {
    unlink(m_board.Path("/dev/watchdog").c_str());
    TWdgDriver wdg;
    EXPECT_FALSE(wdg.Init());
    EXPECT_TRUE(TAssertRecorder::Has("'TWdgDriver'"));
    // After a failed Init the other calls must do nothing: no expiry is reported, and even a close
    // that lets the watchdog fire leaves no marker.
    EXPECT_FALSE(wdg.DidWatchdogExpire());
    wdg.CloseWdgAndReboot(true);
    EXPECT_FALSE(Exists("/board/watchdog_fired"));
}

TEST_F(WatchdogTest, ExternalWatchdogLines) {
    for (const bool expired : {false, true}) {
        TTempBoard board;
        // Has to be set before Init, because the hook does its work during the settles in there.
        if (expired) presetRoot = board.Root();
        SetDelayHook(expired ? &PresetExpiredLine : &NoDelay);
        {
            WdgExtDriver ext;
            EXPECT_TRUE(ext.Init());
            EXPECT_EQ(WdgExtDriver::DidWatchdogExpire(), expired);
            // Only the pet line stays exported, high after its rising edge.
            EXPECT_EQ(board.ReadFile("/sys/class/gpio/gpio119/direction").substr(0, 3), "out");
            EXPECT_EQ(board.ReadFile("/sys/class/gpio/gpio119/value").substr(0, 1), "1");
            EXPECT_FALSE(access((board.Root() + "/sys/class/gpio/gpio126").c_str(), F_OK) == 0);
            EXPECT_FALSE(access((board.Root() + "/sys/class/gpio/gpio127").c_str(), F_OK) == 0);
            ext.Pet();
            EXPECT_EQ(board.ReadFile("/sys/class/gpio/gpio119/value").substr(0, 1), "1");
        }
        // The driver went out of scope just above, so this checks that its destructor gives up the
        // pet line.
        EXPECT_FALSE(access((board.Root() + "/sys/class/gpio/gpio119").c_str(), F_OK) == 0);
        presetRoot.clear();
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// Crashes in a named thread of its own: raise signals the calling thread, so the file must show
// "crash-test" and not the main thread's name.
void* Crash(void*) {
    pthread_setname_np(pthread_self(), "crash-test");
    raise(SIGSEGV);
    return nullptr;
}

TEST_F(WatchdogTest, SegmentationFaultLeavesABacktraceFile) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TWdgDriver::RegisterForSegmnetionSignal();
        pthread_t t;
        pthread_create(&t, nullptr, &Crash, nullptr);
        pthread_join(t, nullptr);
        // Leaves by _exit, so that the child neither goes on with the remaining tests nor runs the
        // exit handlers copied from the parent.
        _exit(0);  // the handler ignores the signal after writing the file
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by the signal would make WIFEXITED false, so this holds only if the child got past the
    // crash and left normally.
    EXPECT_TRUE(WIFEXITED(status));

    const std::string text = m_board.ReadFile("/home/root/Backtrace.txt");
    // "TIME: " + the C library's textual date (its own newline) + " \n",
    // the thread's name, a blank line, then one line per frame.
    const std::regex head(
        "TIME: (Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] "
        "[0-2][0-9]:[0-5][0-9]:[0-5][0-9] 2[0-9]{3}\n \nThread Name: crash-test \n\n");
    std::smatch m;
    // match_continuous ties the header to the very start of the text; whatever follows it is taken
    // as the frames.
    ASSERT_TRUE(std::regex_search(text, m, head, std::regex_constants::match_continuous)) << text;
    const std::string frames = m.suffix();
    EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 3);
    EXPECT_NE(frames.find("test_links"), std::string::npos) << frames;

    // The date is the clock's (UTC) date.
    const time_t now = time(nullptr);
    char want[32];
    struct tm tmv;
    gmtime_r(&now, &tmv);
    strftime(want, sizeof(want), "%a %b", &tmv);
    // "TIME: " fills positions 0 to 5, so the weekday starts at 6, and a text such as "Mon Jan" is
    // 7 characters long. The day and the time are not compared.
    EXPECT_EQ(text.substr(6, 7), want);
}

}  // namespace
