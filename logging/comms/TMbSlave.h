#pragma once
#include "TFileInterface.h"
#include "Types.h"

class TMbSlaveServer;

// The Modbus RTU slave engine of one link. It takes the frame at the start
// of the link's buffer and leaves the reply (or an exception reply, or
// nothing) in place in the same buffer. It never looks at the address byte:
// the link readers have already dropped frames for other units, and the
// reply carries the request's address unchanged, also 0.
class TMbSlave {
public:
    static constexpr u16 kLinkBufferSize = 4080;
    static constexpr u16 kFirstReservedRegister = 9799;

    enum StateT : u32 { STATE_DONE = 0, STATE_VERIFY = 1, STATE_EXECUTE = 2, STATE_PREPARE = 3 };

    // The buffer is not owned and must outlive the engine.
    TMbSlave(u8* buffer, u16 size);

    // Returns the number of reply bytes now at the start of the buffer, CRC
    // included, or 0 when nothing is to be sent.
    u16 ProcessMsg(u16 length, SlavePortT port);

    // Null goes back to the default server.
    void SetServer(TMbSlaveServer* server);

private:
    bool VerifyRtuMsg();
    u8 ProcessCmd();
    void CreateErrMsg(u8 code);
    void PrepRtuMsg();
    static u16 CalcCrc(u16 start, const u8* data, u16 length);

    u8 ReadRegisters(u16 dataAt);
    u8 WriteRegisters(u16 dataAt, u16 n);
    u8 ReadTagTableData(u8* buf, u16 start, u16 n);
    u8 WriteTagTableData(u8* buf, u16 start, u16 n);
    u8 ReadResRegs(u8* buf, u16 start, u16 n);
    u8 WriteResRegs(u8* buf, u16 start, u16 n);
    u8 FileRecord(bool write);
    u8 FileAtOffset(bool write, u16 countBytes);
    u8 Identify(u16 size, bool descriptor);

    // Detail bytes 3-8 of the exception reply.
    void SetLengthDetail();
    void SetRegisterDetail(u16 reg, u16 n);
    void SetRangeDetail(u32 offset, u16 count);

    u8* m_buffer;
    u16 m_bufferSize;
    SlavePortT m_slavePort;
    u32 m_state;
    u16 m_length;

    TMbSlaveServer* m_server;
    u8 m_detail[6];
};
