// The framework's application callbacks for the tests of this directory,
// which run without the program's entry point.
#include "qpcpp.h"

void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
