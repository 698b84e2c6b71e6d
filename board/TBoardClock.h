#pragma once
#include <cstdint>
#include <string>

// The host board's pace: how many times faster than this machine's clock the
// program's clocks run (the framework tick, the 1 ms time base, the delays
// and the monotonic clock of the drivers, and the calendar clock), so that a
// board check waits minutes or days of the program's time in seconds. Bytes
// on the serial peers keep their real pace; the program only sees them come
// sooner by its own clock.
//
// "zpk-board clock ROOT rate N" writes ROOT/board/clock: "rate N REAL PACED",
// this machine's milliseconds when it was set and the paced clock's at that
// moment. The calendar clock runs at N from there, so it goes on where it
// was after a restart or a change of rate, never back.
// "zpk-board clock ROOT step S" moves the paced clock S seconds on at once
// (in the same line), so that a check jumps a day without waiting.
// The program takes the rate at its first clock reading (a new rate takes
// effect at the next start) and the line's base again whenever it changes.
// On the unit and on a board without the file the rate is 1.
class TBoardClock {
public:
    static constexpr uint32_t kMaxRate = 100;
    static constexpr int64_t kMaxStepSeconds = 366LL * 86400;

    static uint32_t Rate();
    // This machine's calendar clock in milliseconds, run at the rate.
    static int64_t PacedRealtimeMs();
    // Forgets what was read (after a change of board root).
    static void Reload();
    // For the board tool: sets the pace of ROOT's next program start.
    static bool Write(const std::string& root, uint32_t rate);
    // For the board tool: moves ROOT's calendar clock on, at once.
    static bool Step(const std::string& root, int64_t seconds);
};
