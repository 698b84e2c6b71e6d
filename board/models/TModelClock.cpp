/*
 * Scales the steady time since the previous reading by the board clock's rate and adds it to a
 * running microsecond total.
 */
#include "TModelClock.h"

#include "TBoardClock.h"

TModelClock::TModelClock() : m_last(std::chrono::steady_clock::now()) {}

std::uint64_t TModelClock::Ms() {
    const auto now = std::chrono::steady_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - m_last).count();
    m_last = now;
    if (us > 0) m_pacedUs += static_cast<std::uint64_t>(us) * TBoardClock::Rate();
    return m_pacedUs / 1000;
}
