/*
 * Answers one Modbus RTU frame in the buffer it arrived in. ProcessMsg checks the CRC, ProcessCmd
 * picks a handler by function code, and PrepRtuMsg closes the reply with a new CRC. From the check
 * to the closing step m_length is the frame length without CRC. A handler returns 0 with m_length
 * set to the reply's length, or an exception code, which CreateErrMsg turns into a nine-byte reply
 * with the bytes gathered in m_detail. Request and reply overlap, so handlers copy the request's
 * fields out before they write to the buffer.
 */
#include "TMbSlave.h"

#include <cstring>

#include "Crc.h"
#include "QAssert.h"
#include "TBeBytes.h"
#include "TLeBytes.h"
#include "TMbSlaveServer.h"

namespace {
const char* const kModule = "'TMbSlave'";

// Codes 65, 66 and 100 to 107 lie in the ranges that Modbus leaves free for user-defined
// functions.
enum FunctionCodeT : u8 {
    FC_READ_REGISTERS = 3,
    FC_WRITE_REGISTER = 6,
    FC_DIAGNOSTICS = 8,
    FC_WRITE_REGISTERS = 16,
    FC_REPORT_SLAVE_ID = 17,
    FC_READ_FILE_RECORD = 20,
    FC_WRITE_FILE_RECORD = 21,
    FC_READ_FILE_AT = 65,
    FC_WRITE_FILE_AT = 66,
    FC_READ_DESCRIPTOR = 100,
    FC_READ_FILE_AT_LONG = 105,
    FC_WRITE_FILE_AT_LONG = 106,
    FC_READ_REGISTERS_LONG = 107,
};

// Codes from the server go to the master unchanged, so 2, 8, 10 and 11 must keep the numbers the
// server uses: the engine recognises them to add detail bytes.
enum ExceptionT : u8 {
    EX_FUNCTION = 1,
    EX_FILE_RANGE = 2,
    EX_LENGTH = 4,
    EX_QUANTITY = 5,
    EX_FILE_RECORD_HEADER = 7,
    EX_REGISTER = 8,
    EX_FILE_READ = 10,
    EX_FILE_WRITE = 11,
};

constexpr u16 kCrcSize = 2;
constexpr u16 kErrLength = 9;  // address, code, exception, six detail bytes
constexpr u16 kSlaveIdSize = 13;
constexpr u16 kDescriptorSize = 124;
constexpr u8 kFileRecordRefType = 6;
// Reference type, file number, record number and record length: 1 + 2 + 2 + 2 bytes.
constexpr u8 kFileRecordReadByteCount = 7;

// The codes whose exception reply tells the requested position and count.
bool IsRangeCode(u8 code) { return code == EX_FILE_RANGE || code == EX_FILE_READ || code == EX_FILE_WRITE; }

}  // namespace

TMbSlave::TMbSlave(u8* buffer, u16 size)
    : m_buffer(buffer),
      m_bufferSize(size),
      m_slavePort(SLAVE_PORT_RS485),
      m_state(STATE_DONE),
      m_length(0),
      m_server(&TMbSlaveServer::Default()),
      m_detail{} {}

void TMbSlave::SetServer(TMbSlaveServer* server) { m_server = server != nullptr ? server : &TMbSlaveServer::Default(); }

u16 TMbSlave::CalcCrc(u16 start, const u8* data, u16 length) { return Crc(start, data, length); }

// The return value is the count to send; 0 means silence, which is what a frame with a bad length
// or CRC gets.
u16 TMbSlave::ProcessMsg(u16 length, SlavePortT port) {
    // Room for an exception reply, 9 + 2 = 11 bytes, is the least that lets every request be
    // answered.
    if (m_buffer == nullptr || m_bufferSize < kErrLength + kCrcSize) {
        Q_FAIL(kModule);
        return 0;
    }
    m_length = length;
    m_slavePort = port;
    m_state = STATE_VERIFY;
    // Without this, an exception that sets no detail would carry the bytes of an earlier request.
    std::memset(m_detail, 0, sizeof(m_detail));
    if (!VerifyRtuMsg()) {
        m_length = 0;
        m_state = STATE_DONE;
        return 0;
    }
    m_state = STATE_EXECUTE;
    const u8 code = ProcessCmd();
    if (code != 0) CreateErrMsg(code);
    m_state = STATE_PREPARE;
    PrepRtuMsg();
    m_state = STATE_DONE;
    return m_length;
}

// Needs at least address, code and CRC, four bytes.
bool TMbSlave::VerifyRtuMsg() {
    // A length the buffer cannot hold comes from a broken reader; drop it
    // rather than read past the buffer.
    if (m_length <= 3 || m_length > m_bufferSize) return false;
    // Handlers compare against this shorter length: an 8-byte read request counts as 6. The CRC is
    // taken high byte first, the same way PrepRtuMsg stores it, so the two must change together.
    m_length = static_cast<u16>(m_length - kCrcSize);
    return TBeBytes::GetU16(m_buffer + m_length) == CalcCrc(0xFFFF, m_buffer, m_length);
}

// Needs two free bytes behind the reply; the handlers' size checks reserve them, and the other
// replies are no longer than their requests.
void TMbSlave::PrepRtuMsg() {
    TBeBytes::PutU16(m_buffer + m_length, CalcCrc(0xFFFF, m_buffer, m_length));
    m_length = static_cast<u16>(m_length + kCrcSize);
}

// The address byte stays and the function code gets its top bit: code 3 goes back as 0x83. This
// overwrites the request from byte 2 on, so the detail must be complete before.
void TMbSlave::CreateErrMsg(u8 code) {
    m_buffer[1] = static_cast<u8>(m_buffer[1] | 0x80);
    m_buffer[2] = code;
    std::memcpy(m_buffer + 3, m_detail, sizeof(m_detail));
    m_length = kErrLength;
}

// Reports the length without CRC, and must run while m_length still holds the request's length.
void TMbSlave::SetLengthDetail() {
    std::memset(m_detail, 0, sizeof(m_detail));
    TBeBytes::PutU16(m_detail, m_length);
}

// Gives the register at which serving stopped and the requested count; the last two bytes stay 0.
void TMbSlave::SetRegisterDetail(u16 reg, u16 n) {
    std::memset(m_detail, 0, sizeof(m_detail));
    TBeBytes::PutU16(m_detail, reg);
    TBeBytes::PutU16(m_detail + 2, n);
}

// Fills all six bytes, so nothing needs clearing first.
void TMbSlave::SetRangeDetail(u32 offset, u16 count) {
    TBeBytes::PutU32(m_detail, offset);
    TBeBytes::PutU16(m_detail + 4, count);
}

// A break leads to the length exception below the switch, a return ends the command.
u8 TMbSlave::ProcessCmd() {
    switch (m_buffer[1]) {
        case FC_READ_REGISTERS:
            return ReadRegisters(3);
        case FC_READ_REGISTERS_LONG:
            return ReadRegisters(5);
        case FC_WRITE_REGISTER:
            // The request itself is the reply, so m_length stays 6.
            if (m_length != 6) break;
            return WriteRegisters(4, 1);
        case FC_WRITE_REGISTERS: {
            if (m_length < 7) break;
            const u16 n = TBeBytes::GetU16(m_buffer + 4);
            // The sum is wider than 16 bits, so a huge count cannot wrap round to a short length.
            // Two registers need 7 + 4 = 11 bytes.
            if (m_length != 7u + 2u * n) break;
            const u8 code = WriteRegisters(7, n);
            // The reply is the request's head: address, code, first register and count.
            if (code == 0) m_length = 6;
            return code;
        }
        case FC_DIAGNOSTICS:
            return 0;  // the request goes back unchanged
        case FC_REPORT_SLAVE_ID:
            return Identify(kSlaveIdSize, false);
        case FC_READ_DESCRIPTOR:
            return Identify(kDescriptorSize, true);
        case FC_READ_FILE_RECORD:
            return FileRecord(false);
        case FC_WRITE_FILE_RECORD:
            return FileRecord(true);
        case FC_READ_FILE_AT:
            return FileAtOffset(false, 1);
        case FC_WRITE_FILE_AT:
            return FileAtOffset(true, 1);
        case FC_READ_FILE_AT_LONG:
            return FileAtOffset(false, 2);
        case FC_WRITE_FILE_AT_LONG:
            return FileAtOffset(true, 2);
        default:
            return EX_FUNCTION;
    }
    SetLengthDetail();
    return EX_LENGTH;
}

// Codes 3 and 107: the reply's data follow a header of 3 or 5 bytes.
u8 TMbSlave::ReadRegisters(u16 dataAt) {
    if (m_length != 6) {
        SetLengthDetail();
        return EX_LENGTH;
    }
    const u16 start = TBeBytes::GetU16(m_buffer + 2);
    const u16 n = TBeBytes::GetU16(m_buffer + 4);
    // The data must leave room for header and CRC: with 4080 bytes and a header of 3, (4080 - 3 -
    // 2) / 2 gives 2037 registers.
    if (n > (m_bufferSize - dataAt - kCrcSize) / 2) {
        SetLengthDetail();
        return EX_QUANTITY;
    }
    u8* const data = m_buffer + dataAt;
    // The first register alone chooses the table. A read of two registers from 9798 goes whole to
    // the tag table, which has to deal with the one beyond its end.
    const u8 code = start >= kFirstReservedRegister ? ReadResRegs(data, start, n) : ReadTagTableData(data, start, n);
    if (code != 0) return code;
    // Code 107 keeps the first register in bytes 2-3.
    m_buffer[dataAt - 1] = static_cast<u8>(2 * n);
    // The length is exact, though the count byte holds just the low eight bits: 200 registers
    // store 144 there and give 403 bytes.
    m_length = static_cast<u16>(dataAt + 2 * n);
    return 0;
}

// Code 6 has its data at byte 4, code 16 at byte 7 behind count and byte count.
u8 TMbSlave::WriteRegisters(u16 dataAt, u16 n) {
    const u16 start = TBeBytes::GetU16(m_buffer + 2);
    u8* const data = m_buffer + dataAt;
    return start >= kFirstReservedRegister ? WriteResRegs(data, start, n) : WriteTagTableData(data, start, n);
}

// stop starts at the first register, so the detail is meaningful even if a server answers code 8
// without setting it. The three methods below work the same way.
u8 TMbSlave::ReadTagTableData(u8* buf, u16 start, u16 n) {
    u16 stop = start;
    const u8 code = m_server->ReadTagTableData(m_slavePort, buf, start, n, stop);
    if (code == EX_REGISTER) SetRegisterDetail(stop, n);
    return code;
}

u8 TMbSlave::WriteTagTableData(u8* buf, u16 start, u16 n) {
    u16 stop = start;
    const u8 code = m_server->WriteTagTableData(m_slavePort, buf, start, n, stop);
    if (code == EX_REGISTER) SetRegisterDetail(stop, n);
    return code;
}

u8 TMbSlave::ReadResRegs(u8* buf, u16 start, u16 n) {
    u16 stop = start;
    const u8 code = m_server->ReadResRegs(m_slavePort, buf, start, n, stop);
    if (code == EX_REGISTER) SetRegisterDetail(stop, n);
    return code;
}

u8 TMbSlave::WriteResRegs(u8* buf, u16 start, u16 n) {
    u16 stop = start;
    const u8 code = m_server->WriteResRegs(m_slavePort, buf, start, n, stop);
    if (code == EX_REGISTER) SetRegisterDetail(stop, n);
    return code;
}

u8 TMbSlave::Identify(u16 size, bool descriptor) {
    if (m_length != 2) {
        SetLengthDetail();
        return EX_LENGTH;
    }
    // A buffer too small for 2 + 124 + 2 bytes is a set-up error of the program and not of the
    // master, hence the assertion.
    if (2u + size + kCrcSize > m_bufferSize) {
        Q_FAIL(kModule);
        return EX_FUNCTION;
    }
    if (descriptor) {
        m_server->GetInstDescriptorStr(m_slavePort, m_buffer + 2);
    } else {
        m_server->GetSlaveIdStr(m_slavePort, m_buffer + 2);
    }
    m_length = static_cast<u16>(2 + size);
    return 0;
}

// Codes 20 and 21: record number and length count 16-bit words.
u8 TMbSlave::FileRecord(bool write) {
    if (m_length < 10) {
        SetLengthDetail();
        return EX_LENGTH;
    }
    const u16 fileNum = TBeBytes::GetU16(m_buffer + 4);
    const u16 record = TBeBytes::GetU16(m_buffer + 6);
    const u16 n = TBeBytes::GetU16(m_buffer + 8);
    // A write carries its data after the ten header bytes: 4 words need 18.
    if (m_length != (write ? 10u + 2u * n : 10u)) {
        SetLengthDetail();
        return EX_LENGTH;
    }
    const u8 byteCount = m_buffer[2];
    const u8 refType = m_buffer[3];
    // The request data length is one byte: a record of more than 124 words
    // carries 2n + 7 modulo 256.
    const u8 wantedCount = write ? static_cast<u8>(2 * n + 7) : kFileRecordReadByteCount;
    if (byteCount != wantedCount || refType != kFileRecordRefType) {
        m_detail[0] = byteCount;
        m_detail[1] = refType;
        return EX_FILE_RECORD_HEADER;
    }
    u8 code;
    if (write) {
        // Words become bytes here: record 100 starts at byte 200. After a good write m_length is
        // untouched, so the whole request goes back as the reply.
        code = m_server->WriteFile(m_slavePort, fileNum, 2u * record, 2u * n, m_buffer + 10);
    } else {
        // The reply must fit the buffer with its CRC.
        if (5u + 2u * n + kCrcSize > m_bufferSize) {
            SetLengthDetail();
            return EX_QUANTITY;
        }
        // The outer count covers the inner count byte, the inner one the reference type and data:
        // 10 words give 22 and 21.
        m_buffer[2] = static_cast<u8>(2 * n + 2);
        m_buffer[3] = static_cast<u8>(2 * n + 1);
        m_buffer[4] = kFileRecordRefType;
        code = m_server->ReadFile(m_slavePort, fileNum, 2u * record, 2u * n, m_buffer + 5);
        if (code == 0) m_length = static_cast<u16>(5 + 2 * n);
    }
    // The detail keeps the master's own units, words for the record functions and bytes in
    // FileAtOffset.
    if (IsRangeCode(code)) SetRangeDetail(record, n);
    return code;
}

// Codes 65, 66 (8-bit byte count) and 105, 106 (16-bit byte count): the
// byte offset and count reach the file unchanged.
u8 TMbSlave::FileAtOffset(bool write, u16 countBytes) {
    // Address, code, file number, offset and the count field: 9 or 10 bytes.
    const u16 header = static_cast<u16>(8 + countBytes);
    if (m_length < header) {
        SetLengthDetail();
        return EX_LENGTH;
    }
    const u16 fileNum = TBeBytes::GetU16(m_buffer + 2);
    const u32 offset = TBeBytes::GetU32(m_buffer + 4);
    const u16 count = countBytes == 1 ? m_buffer[8] : TBeBytes::GetU16(m_buffer + 8);
    if (m_length != (write ? header + count : header)) {
        SetLengthDetail();
        return EX_LENGTH;
    }
    u8 code;
    if (write) {
        code = m_server->WriteFile(m_slavePort, fileNum, offset, count, m_buffer + header);
        if (code == 0) {
            // The write reply has no file number, and its offset goes low byte first, unlike the
            // request and the read reply of code 105: offset 256 is sent as 00 01 00 00.
            TLeBytes::PutU32(m_buffer + 2, offset);
            if (countBytes == 1) {
                m_buffer[6] = static_cast<u8>(count);
            } else {
                TBeBytes::PutU16(m_buffer + 6, count);
            }
            m_length = static_cast<u16>(6 + countBytes);
        }
    } else {
        // The short reply has one count byte before the data; the long one repeats the four offset
        // bytes and has a two-byte count.
        const u16 dataAt = countBytes == 1 ? 3 : 8;
        if (static_cast<u32>(dataAt) + count + kCrcSize > m_bufferSize) {
            SetLengthDetail();
            return EX_QUANTITY;
        }
        if (countBytes == 1) {
            m_buffer[2] = static_cast<u8>(count);
        } else {
            TBeBytes::PutU32(m_buffer + 2, offset);
            TBeBytes::PutU16(m_buffer + 6, count);
        }
        code = m_server->ReadFile(m_slavePort, fileNum, offset, count, m_buffer + dataAt);
        if (code == 0) m_length = static_cast<u16>(dataAt + count);
    }
    if (IsRangeCode(code)) SetRangeDetail(offset, count);
    return code;
}
