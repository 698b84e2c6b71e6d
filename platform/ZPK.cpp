/*
 * Starts the program through TBoard::Root and supplies the QP framework's callbacks, printing
 * failed assertions to stderr.
 */
#include <cstdio>

#include "TBoard.h"
#include "qpcpp.h"

void Q_onAssert(char const* module, int line) { std::fprintf(stderr, "assertion %s %d\n", module, line); }
void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }

int main() {
    (void)TBoard::Root();
    return 0;
}
