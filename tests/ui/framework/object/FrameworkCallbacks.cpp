// The framework's callbacks; these tests never run its tick loop.
#include "qpcpp.h"
void QP::QF::onStartup() {}
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() { QP::QF::tickX_(0); }
