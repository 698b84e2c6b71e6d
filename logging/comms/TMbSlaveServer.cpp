/*
 * Gives a slave engine something to answer with before a real server is set: registers and files
 * are refused, while both identification records come from the general settings.
 */
#include "TMbSlaveServer.h"

#include "TGenSettings.h"

namespace {
// Has to equal the engine's EX_REGISTER, or the reply would lack the register detail.
constexpr u8 kRegisterNotServed = 8;
constexpr u8 kNoOpenFile = 9;
}  // namespace

TMbSlaveServer::~TMbSlaveServer() {}

u8 TMbSlaveServer::ReadTagTableData(SlavePortT, u8*, u16 start, u16, u16& stop) {
    stop = start;
    return kRegisterNotServed;
}

u8 TMbSlaveServer::WriteTagTableData(SlavePortT, const u8*, u16 start, u16, u16& stop) {
    stop = start;
    return kRegisterNotServed;
}

u8 TMbSlaveServer::ReadResRegs(SlavePortT, u8*, u16 start, u16, u16& stop) {
    stop = start;
    return kRegisterNotServed;
}

u8 TMbSlaveServer::WriteResRegs(SlavePortT, const u8*, u16 start, u16, u16& stop) {
    stop = start;
    return kRegisterNotServed;
}

u8 TMbSlaveServer::ReadFile(SlavePortT, u16, u32, u32, u8*) { return kNoOpenFile; }

u8 TMbSlaveServer::WriteFile(SlavePortT, u16, u32, u32, const u8*) { return kNoOpenFile; }

void TMbSlaveServer::GetSlaveIdStr(SlavePortT port, u8* out) { genSettingsG.GetSlaveIdStr(port, out); }

void TMbSlaveServer::GetInstDescriptorStr(SlavePortT port, u8* out) { genSettingsG.GetInstDescriptorStr(port, out); }

// Built at the first call, so an engine constructed during static initialisation already finds a
// complete server.
TMbSlaveServer& TMbSlaveServer::Default() {
    static TMbSlaveServer server;
    return server;
}
