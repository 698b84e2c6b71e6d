#pragma once
#include "TFileInterface.h"
#include "Types.h"

// What a slave engine serves from: registers, transfer files and the two
// identification records. The engine holds the frame; a server sees only
// the data area of a request or reply. Register and file operations return
// 0 or the exception code to answer with; for code 8 a register operation
// also gives the register at which serving stopped.
//
// The defaults serve no register and have no transfer file open, so every
// register request is answered with code 8 at its first register and every
// file request with code 9.
class TMbSlaveServer {
public:
    virtual ~TMbSlaveServer();

    // Registers below 9799. buf holds n registers in wire order.
    virtual u8 ReadTagTableData(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop);
    virtual u8 WriteTagTableData(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop);
    // Registers from 9799 up.
    virtual u8 ReadResRegs(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop);
    virtual u8 WriteResRegs(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop);

    // Raw file bytes in file order. Offsets and counts are in bytes for every
    // file function (a word offset of the record functions is doubled by the
    // engine), so odd byte positions reach the file exactly.
    virtual u8 ReadFile(SlavePortT port, u16 fileNum, u32 byteOffset, u32 byteCount, u8* dst);
    virtual u8 WriteFile(SlavePortT port, u16 fileNum, u32 byteOffset, u32 byteCount, const u8* src);

    // The 13-byte slave identification and the 124-byte instrument
    // descriptor of the port.
    virtual void GetSlaveIdStr(SlavePortT port, u8* out);
    virtual void GetInstDescriptorStr(SlavePortT port, u8* out);

    // The server every engine starts with.
    static TMbSlaveServer& Default();
};
