#pragma once
#include "IRegisterSource.h"
#include "TLiveRegisterSource.h"
#include "TMbSlaveServer.h"

// The server behind both slave engines: the register blocks below 9799, the
// reserved registers (identity, clock, file transfer, remote commands, site
// id, address) from 9799 up, and the transfer files of the port.
class TRegisterServer : public TMbSlaveServer {
public:
    static constexpr u16 kLastZeroRegister = 9922;
    static constexpr u16 kFirstServedReserved = 9923;

    u8 ReadTagTableData(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop) override;
    u8 WriteTagTableData(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop) override;
    u8 ReadResRegs(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop) override;
    u8 WriteResRegs(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop) override;
    u8 ReadFile(SlavePortT port, u16 fileNum, u32 byteOffset, u32 byteCount, u8* dst) override;
    u8 WriteFile(SlavePortT port, u16 fileNum, u32 byteOffset, u32 byteCount, const u8* src) override;

    // A two-register value in the port's word order: least significant
    // register first for order 0, else most significant first; each register
    // most significant byte first.
    static void PutWire32(u8* p, u32 v, SlavePortT port);
    static u32 GetWire32(const u8* p, SlavePortT port);

    // What the registers, commands and transfer files reach: the live
    // objects, or the source a test sets (null: the live objects again).
    IRegisterSource& Source() { return m_source != nullptr ? *m_source : m_live; }
    void SetSource(IRegisterSource* source) { m_source = source; }

private:
    TLiveRegisterSource m_live;
    IRegisterSource* m_source = nullptr;
};

extern TRegisterServer regServerG;
