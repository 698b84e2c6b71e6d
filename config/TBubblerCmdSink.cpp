/*
 * Stores each code before passing it on, so it is already readable during the driver call; the
 * port is not kept.
 */
#include "TBubblerCmdSink.h"

#include <atomic>

#include "ConfigLinks.h"

namespace {
std::atomic<u8> lastCodeG{0};
}  // namespace

void TBubblerCmdSink::SetBubblerDataCmd(u8 code, u8 port) {
    lastCodeG.store(code);
    bubblerCmdLinkG->SetBubblerDataCmd(code, port);
}

u8 TBubblerCmdSink::GetLastCode() { return lastCodeG.load(); }

void TBubblerCmdSink::ClearLastCode() { lastCodeG.store(0); }
