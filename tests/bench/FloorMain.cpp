// The floor of the benchmark's idle figures: the 1 ms time base and the
// 10 ms framework tick as the program runs them, and nothing else. Runs
// until it is stopped by a signal.
#include <cstdio>

#include "TTimer.h"
#include "qpcpp.h"

void QP::QF::onStartup() { QP::QF::setTickRate(100); }
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
void Q_onAssert(char const* module, int line) { std::fprintf(stderr, "assertion %s %d\n", module, line); }

int main() {
    TTimer::BlockTimerSignal();
    TTimer timer;
    QP::QF::init();
    if (!timer.InitTimer(TTimer::TIMER_0) || !timer.SetTime(1, TTimer::TIMER_0)) return 1;
    TTimer::AlignFrameworkTick();
    return QP::QF::run();
}
