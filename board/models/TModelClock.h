#pragma once
#include <chrono>
#include <cstdint>

// A sensor model's own time: milliseconds since the clock was made, run at
// the pace of the program's clocks (the board clock's rate), so that what a
// sensor takes (a measurement, a sample period, a pause before its reply)
// keeps step with the program that waits for it. Bytes on the wire are not
// paced: the models answer at once. The rate holds over the time since the
// last reading, so a clock read often follows a change of pace at a
// program's restart.
class TModelClock {
public:
    TModelClock();
    std::uint64_t Ms();

private:
    std::chrono::steady_clock::time_point m_last;
    // Paced microseconds, so that frequent readings lose nothing to rounding.
    std::uint64_t m_pacedUs = 0;
};
