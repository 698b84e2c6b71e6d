#include "TBubblerCmdSink.h"

#include <atomic>

namespace {
std::atomic<TBubblerCmdSink::CmdFn> cmdFnG{nullptr};
std::atomic<u8> lastCodeG{0};
}  // namespace

void TBubblerCmdSink::SetBubblerDataCmd(u8 code, u8 port) {
    lastCodeG.store(code);
    CmdFn fn = cmdFnG.load();
    if (fn) fn(code, port);
}

void TBubblerCmdSink::Connect(CmdFn fn) { cmdFnG.store(fn); }

u8 TBubblerCmdSink::GetLastCode() { return lastCodeG.load(); }

void TBubblerCmdSink::ClearLastCode() { lastCodeG.store(0); }
