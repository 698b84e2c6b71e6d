#pragma once
#include <ctime>
#include <cstdint>

// The system clock the program sees. On the unit it is the kernel clock; on
// the host it is the host clock at the board's pace (TBoardClock) plus the
// board's emulated offset (kept in the
// board root so that it survives a restart, as the unit's clock does), and
// setting it never touches the host clock. Tests can freeze it.
class TSysClock {
public:
    static time_t Now();
    // Now() in milliseconds (whole seconds while frozen).
    static int64_t NowMs();
    // Sets the emulated clock (host) so that Now() returns t.
    static void Set(time_t t);
    static int64_t Offset();

    // Freezes Now() at t until Release(); for tests.
    static void Freeze(time_t t);
    static void Advance(time_t seconds);
    static void Release();
    // Forgets the cached offset (after a change of board root).
    static void Reload();
};
