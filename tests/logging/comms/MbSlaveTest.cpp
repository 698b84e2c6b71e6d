// Frames in, frames out: the slave engine against a server with a small,
// known register set and one transfer file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Crc.h"
#include "TMbSlave.h"
#include "TMbSlaveServer.h"

namespace {

typedef std::vector<u8> Bytes;

constexpr u16 kTableEnd = 233;       // registers 0-232 are served
constexpr u16 kReservedEnd = 12000;  // 9799-11999 are served
constexpr u16 kFileNum = 5;
constexpr u16 kFailingFile = 6;
constexpr u32 kFileSize = 600;
// The step of 7 is odd, so the values repeat only after 256 bytes and data taken from a slightly
// wrong offset shows. Bytes 2 to 5 are 15, 22, 29 and 36.
constexpr u8 kFileByte(u32 i) { return static_cast<u8>(i * 7 + 1); }

// Registers read as their own number; the address register 9997 refuses
// values above 247 with code 3.
class TFakeServer : public TMbSlaveServer {
public:
    u8 ReadTagTableData(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop) override {
        return Read(port, buf, start, n, stop, kTableEnd);
    }
    u8 WriteTagTableData(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop) override {
        return Write(port, buf, start, n, stop, kTableEnd);
    }
    // Only the upper end is checked: a register below 9799 would be answered here too, so the
    // lower limit is the caller's to keep.
    u8 ReadResRegs(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop) override {
        return Read(port, buf, start, n, stop, kReservedEnd);
    }
    u8 WriteResRegs(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop) override {
        return Write(port, buf, start, n, stop, kReservedEnd);
    }
    // The range is noted before any refusal, so a test can check what the engine asked for even
    // when the answer is an error. Code 10 is the failed read, 9 a file that is not open and 2 a
    // range past the 600 bytes: word offset 299 is byte 598, and 4 bytes from there end at 602.
    u8 ReadFile(SlavePortT port, u16 fileNum, u32 offset, u32 count, u8* dst) override {
        Note(port, fileNum, offset, count);
        if (fileNum == kFailingFile) return 10;
        if (fileNum != kFileNum) return 9;
        if (offset + count > kFileSize) return 2;
        for (u32 i = 0; i < count; ++i) dst[i] = kFileByte(offset + i);
        return 0;
    }
    // Same order of checks as ReadFile, with 11 for the failed write.
    u8 WriteFile(SlavePortT port, u16 fileNum, u32 offset, u32 count, const u8* src) override {
        Note(port, fileNum, offset, count);
        if (fileNum == kFailingFile) return 11;
        if (fileNum != kFileNum) return 9;
        if (offset + count > kFileSize) return 2;
        // Replaced only by an accepted write; a refused one leaves the bytes of the write before
        // it.
        written.assign(src, src + count);
        return 0;
    }
    // The port is added to each byte, so the reply shows which port the engine passed on. The
    // caller's buffer must hold 13 bytes, as no length is given.
    void GetSlaveIdStr(SlavePortT port, u8* out) override {
        for (u8 i = 0; i < 13; ++i) out[i] = static_cast<u8>(0xA0 + i + port);
    }
    void GetInstDescriptorStr(SlavePortT port, u8* out) override {
        for (u8 i = 0; i < 124; ++i) out[i] = static_cast<u8>(i + port);
    }

    // Starts at a port that no test here uses, so an engine that never passes one on is noticed.
    SlavePortT lastPort = SLAVE_PORT_THIRD;
    u16 lastFile = 0;
    u32 lastOffset = 0;
    u32 lastCount = 0;
    Bytes written;
    // Register number and value in the order written; grows over all requests until a test clears
    // it.
    std::vector<std::pair<u16, u16>> registerWrites;

private:
    void Note(SlavePortT port, u16 fileNum, u32 offset, u32 count) {
        lastPort = port;
        lastFile = fileNum;
        lastOffset = offset;
        lastCount = count;
    }
    // Fills buf high byte first up to the first register at or past end, then reports that
    // register in stop. A read of 5 from 230 stores 230 to 232 and returns 8 with stop at 233,
    // which the exception reply carries as 0, 233. On success stop is left untouched.
    u8 Read(SlavePortT port, u8* buf, u16 start, u16 n, u16& stop, u16 end) {
        lastPort = port;
        // Counted in 32 bits, so a range that runs past 65535 does not wrap round to register 0.
        for (u32 r = start; r < static_cast<u32>(start) + n; ++r) {
            if (r >= end) {
                stop = static_cast<u16>(r);
                return 8;
            }
            buf[2 * (r - start)] = static_cast<u8>(r >> 8);
            buf[2 * (r - start) + 1] = static_cast<u8>(r);
        }
        return 0;
    }
    // Registers ahead of the refused one stay written; nothing is rolled back. Code 3 leaves stop
    // alone, and the expected reply to it has zero details, unlike code 8.
    u8 Write(SlavePortT port, const u8* buf, u16 start, u16 n, u16& stop, u16 end) {
        lastPort = port;
        for (u32 r = start; r < static_cast<u32>(start) + n; ++r) {
            if (r >= end) {
                stop = static_cast<u16>(r);
                return 8;
            }
            const u16 v = static_cast<u16>((buf[2 * (r - start)] << 8) | buf[2 * (r - start) + 1]);
            if (r == 9997 && v > 247) return 3;
            registerWrites.push_back({static_cast<u16>(r), v});
        }
        return 0;
    }
};

// The upper half of the Crc result goes out first. For 1, 3, 0, 0, 0, 1 the bytes on the line are
// 0x84, 0x0A, so Crc returns the value already swapped for sending.
Bytes WithCrc(Bytes frame) {
    const u16 crc = Crc(0xFFFF, frame.data(), static_cast<u32>(frame.size()));
    frame.push_back(static_cast<u8>(crc >> 8));
    frame.push_back(static_cast<u8>(crc));
    return frame;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The expected data of a file reply; the offset is in bytes, so a word offset has to be doubled by
// the caller.
Bytes FileBytes(u32 offset, u32 count) {
    Bytes b;
    for (u32 i = 0; i < count; ++i) b.push_back(kFileByte(offset + i));
    return b;
}

// The expected data of a register reply; must follow the same value and byte order as
// TFakeServer::Read.
Bytes Registers(u16 first, u16 n) {
    Bytes b;
    for (u32 r = first; r < static_cast<u32>(first) + n; ++r) {
        b.push_back(static_cast<u8>(r >> 8));
        b.push_back(static_cast<u8>(r));
    }
    return b;
}

// Frames as text, so that a mismatch prints readably. Beyond 48 bytes only the beginning and the
// total length take part in a comparison; the tests of the largest register replies compare the
// Bytes themselves.
std::string Hex(const Bytes& b) {
    std::string s;
    char tmp[4];
    for (size_t i = 0; i < b.size() && i < 48; ++i) {
        std::snprintf(tmp, sizeof(tmp), "%02X ", b[i]);
        s += tmp;
    }
    if (b.size() > 48) s += "... (" + std::to_string(b.size()) + " bytes)";
    return s;
}

// The link buffer with guard bytes behind it, so that a reply built past
// the 4080 bytes shows up.
class MbSlaveFrames : public ::testing::Test {
protected:
    static constexpr size_t kGuard = 64;
    // m_slave works on m_mem's storage through a plain pointer. Members are built in the order
    // they are declared, so m_mem has to stay declared ahead of m_slave, and it must not be
    // resized afterwards. The engine is told only the buffer's size, not that of the guard.
    MbSlaveFrames() : m_mem(TMbSlave::kLinkBufferSize + kGuard, 0xEE), m_slave(m_mem.data(), TMbSlave::kLinkBufferSize) {
        m_slave.SetServer(&m_server);
    }

    // The reply without its CRC, or empty for no reply; checks the CRC.
    Bytes Run(const Bytes& frame, SlavePortT port = SLAVE_PORT_RS485) {
        // Request and reply share the buffer, so the caller's frame is copied in and stays
        // unchanged. An empty frame skips the copy because its data pointer may be null.
        if (!frame.empty()) std::memcpy(m_mem.data(), frame.data(), frame.size());
        const u16 n = m_slave.ProcessMsg(static_cast<u16>(frame.size()), port);
        // Checked before the early return, so a dropped frame must leave the guard alone as well.
        for (size_t i = TMbSlave::kLinkBufferSize; i < m_mem.size(); ++i) {
            EXPECT_EQ(m_mem[i], 0xEE) << "written past the buffer";
        }
        if (n == 0) return Bytes();
        // Address, code and two CRC bytes are the shortest reply; the bare diagnostics request
        // gets exactly that.
        EXPECT_GE(n, 4);
        EXPECT_LE(n, TMbSlave::kLinkBufferSize);
        Bytes reply(m_mem.begin(), m_mem.begin() + n);
        // Computes the CRC anew over everything but the last two bytes and compares the whole
        // frame.
        EXPECT_EQ(WithCrc(Bytes(reply.begin(), reply.end() - 2)), reply) << "bad reply CRC";
        reply.resize(n - 2);
        return reply;
    }

    Bytes m_mem;
    TFakeServer m_server;
    TMbSlave m_slave;
};

struct FrameCase {
    const char* what;
    Bytes request;  // without CRC
    Bytes reply;    // without CRC; empty: no reply
};

// An exception reply: code | 0x80, exception, six detail bytes.
Bytes Ex(u8 fc, u8 ex, Bytes detail = {}) {
    // Pads short details with zeros: {0, 2} becomes 0, 2, 0, 0, 0, 0. The address is fixed at 1,
    // so replies to address 0 are spelled out in full.
    detail.resize(6, 0);
    return Cat({1, static_cast<u8>(fc | 0x80), ex}, detail);
}

// The six detail bytes depend on the exception. Codes 4 and 5 carry the request's length without
// CRC, code 7 the byte count and reference type, and code 8 the first register not served and the
// quantity. Codes 2, 10 and 11 repeat offset and count in the request's own units, so function 20
// shows words, not bytes. Codes 1, 3 and 9 carry zeros.
TEST_F(MbSlaveFrames, EveryFunctionCodeAndException) {
    // The quantity limits follow from the 4080-byte buffer. Function 3 needs 3 header and 2 CRC
    // bytes: 2037 registers make 4079, 2038 make 4081. Function 107 has two more header bytes, so
    // it ends at 2036; function 105 has 8, so 4070 data bytes fill the buffer exactly. A request
    // at the limit gets past code 5 and is then refused by the server. The write replies of 66 and
    // 106 return the offset low byte first: 0x12D comes back as 0x2D, 1, 0, 0.
    const FrameCase cases[] = {
        // Read registers (3) and the long-header form (107).
        {"3 read", {1, 3, 0, 10, 0, 2}, {1, 3, 4, 0, 10, 0, 11}},
        {"3 reserved", {1, 3, 0x26, 0xAC, 0, 2}, Cat({1, 3, 4}, Registers(9900, 2))},
        {"3 zero registers", {1, 3, 0, 10, 0, 0}, {1, 3, 0}},
        {"3 not served", {1, 3, 0, 230, 0, 5}, Ex(3, 8, {0, 233, 0, 5})},
        {"3 reserved not served", {1, 3, 0x2E, 0xDF, 0, 2}, Ex(3, 8, {0x2E, 0xE0, 0, 2})},
        {"3 short", {1, 3}, Ex(3, 4, {0, 2})},
        {"3 long", {1, 3, 0, 0, 0, 1, 0}, Ex(3, 4, {0, 7})},
        {"3 quantity 2038", {1, 3, 0, 0, 0x07, 0xF6}, Ex(3, 5, {0, 6})},
        {"3 quantity 2037 reaches the map", {1, 3, 0, 0, 0x07, 0xF5}, Ex(3, 8, {0, 233, 0x07, 0xF5})},
        {"107 read", {1, 107, 0, 7, 0, 2}, {1, 107, 0, 7, 4, 0, 7, 0, 8}},
        {"107 quantity 2037", {1, 107, 0, 0, 0x07, 0xF5}, Ex(107, 5, {0, 6})},
        {"107 quantity 2036 reaches the map", {1, 107, 0, 0, 0x07, 0xF4}, Ex(107, 8, {0, 233, 0x07, 0xF4})},
        {"107 short", {1, 107, 0, 7, 0}, Ex(107, 4, {0, 5})},
        // Writes (6, 16).
        {"6 write", {1, 6, 0, 5, 0x12, 0x34}, {1, 6, 0, 5, 0x12, 0x34}},
        {"6 refused value", {1, 6, 0x27, 0x0D, 0, 248}, Ex(6, 3)},
        {"6 not served", {1, 6, 0, 233, 0, 1}, Ex(6, 8, {0, 233, 0, 1})},
        {"6 length", {1, 6, 0, 5, 0x12, 0x34, 0}, Ex(6, 4, {0, 7})},
        {"16 write", {1, 16, 0, 20, 0, 2, 4, 1, 2, 3, 4}, {1, 16, 0, 20, 0, 2}},
        {"16 byte count not examined", {1, 16, 0, 20, 0, 1, 99, 1, 2}, {1, 16, 0, 20, 0, 1}},
        {"16 data short", {1, 16, 0, 20, 0, 2, 4, 1, 2, 3}, Ex(16, 4, {0, 10})},
        {"16 header short", {1, 16, 0, 20, 0, 2}, Ex(16, 4, {0, 6})},
        {"16 cut by the map", {1, 16, 0, 232, 0, 2, 4, 1, 2, 3, 4}, Ex(16, 8, {0, 233, 0, 2})},
        // Diagnostics echo whatever the sub-function and length.
        {"8 echo", {1, 8, 0, 0, 0xA5, 0x5A}, {1, 8, 0, 0, 0xA5, 0x5A}},
        {"8 other sub-function", {1, 8, 0, 10, 1, 2, 3}, {1, 8, 0, 10, 1, 2, 3}},
        {"8 bare", {1, 8}, {1, 8}},
        // Identification (17) and descriptor (100).
        {"17 slave id", {1, 17}, {1, 17, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC}},
        {"17 length", {1, 17, 0}, Ex(17, 4, {0, 3})},
        {"100 length", {1, 100, 0, 0}, Ex(100, 4, {0, 4})},
        // File record read (20) and write (21): word offset and count.
        {"20 read", {1, 20, 7, 6, 0, 5, 0, 1, 0, 2}, Cat({1, 20, 6, 5, 6}, FileBytes(2, 4))},
        {"20 byte count", {1, 20, 8, 6, 0, 5, 0, 1, 0, 2}, Ex(20, 7, {8, 6})},
        {"20 reference type", {1, 20, 7, 5, 0, 5, 0, 1, 0, 2}, Ex(20, 7, {7, 5})},
        {"20 length", {1, 20, 7, 6, 0, 5, 0, 1, 0}, Ex(20, 4, {0, 9})},
        {"20 beyond the size", {1, 20, 7, 6, 0, 5, 0x01, 0x2B, 0, 2}, Ex(20, 2, {0, 0, 0x01, 0x2B, 0, 2})},
        {"20 read failed", {1, 20, 7, 6, 0, 6, 0, 3, 0, 4}, Ex(20, 10, {0, 0, 0, 3, 0, 4})},
        {"20 not open", {1, 20, 7, 6, 0, 7, 0, 1, 0, 2}, Ex(20, 9)},
        {"20 reply past the buffer", {1, 20, 7, 6, 0, 5, 0, 0, 0x07, 0xF5}, Ex(20, 5, {0, 10})},
        {"21 write", {1, 21, 11, 6, 0, 5, 0, 3, 0, 2, 9, 8, 7, 6}, {1, 21, 11, 6, 0, 5, 0, 3, 0, 2, 9, 8, 7, 6}},
        {"21 byte count", {1, 21, 10, 6, 0, 5, 0, 3, 0, 2, 9, 8, 7, 6}, Ex(21, 7, {10, 6})},
        {"21 length", {1, 21, 11, 6, 0, 5, 0, 3, 0, 2, 9, 8, 7}, Ex(21, 4, {0, 13})},
        {"21 write failed", {1, 21, 9, 6, 0, 6, 0, 3, 0, 1, 9, 8}, Ex(21, 11, {0, 0, 0, 3, 0, 1})},
        {"21 beyond the size", {1, 21, 9, 6, 0, 5, 0x01, 0x2C, 0, 1, 9, 8}, Ex(21, 2, {0, 0, 0x01, 0x2C, 0, 1})},
        // 125 words: the one-byte request data length holds 257 modulo 256.
        {"21 long record", Cat({1, 21, 1, 6, 0, 5, 0, 0, 0, 125}, FileBytes(0, 250)),
         Cat({1, 21, 1, 6, 0, 5, 0, 0, 0, 125}, FileBytes(0, 250))},
        {"21 long record, wrong byte count", Cat({1, 21, 0, 6, 0, 5, 0, 0, 0, 125}, FileBytes(0, 250)),
         Ex(21, 7, {0, 6})},
        // Byte-offset functions 65, 66, 105, 106; odd offsets and counts.
        {"65 read", {1, 65, 0, 5, 0, 0, 0, 3, 5}, Cat({1, 65, 5}, FileBytes(3, 5))},
        {"65 length", {1, 65, 0, 5, 0, 0, 0, 3}, Ex(65, 4, {0, 8})},
        {"65 beyond the size", {1, 65, 0, 5, 0, 0, 2, 0x55, 4}, Ex(65, 2, {0, 0, 2, 0x55, 0, 4})},
        {"65 read failed", {1, 65, 0, 6, 0, 1, 0, 3, 200}, Ex(65, 10, {0, 1, 0, 3, 0, 200})},
        {"66 write", {1, 66, 0, 5, 0, 0, 1, 0x2D, 3, 7, 8, 9}, {1, 66, 0x2D, 1, 0, 0, 3}},
        {"66 length", {1, 66, 0, 5, 0, 0, 1, 0x2D, 3, 7, 8}, Ex(66, 4, {0, 11})},
        {"66 write failed", {1, 66, 0, 6, 1, 2, 3, 4, 1, 7}, Ex(66, 11, {1, 2, 3, 4, 0, 1})},
        {"66 not open", {1, 66, 0, 9, 0, 0, 0, 0, 1, 7}, Ex(66, 9)},
        {"105 read", {1, 105, 0, 5, 0, 0, 0, 1, 0, 3}, Cat({1, 105, 0, 0, 0, 1, 0, 3}, FileBytes(1, 3))},
        {"105 length", {1, 105, 0, 5, 0, 0, 0, 1, 0, 3, 0}, Ex(105, 4, {0, 11})},
        {"105 count 4070 fits", {1, 105, 0, 5, 0, 0, 0, 0, 0x0F, 0xE6}, Ex(105, 2, {0, 0, 0, 0, 0x0F, 0xE6})},
        {"105 reply past the buffer", {1, 105, 0, 5, 0, 0, 0, 0, 0x0F, 0xE7}, Ex(105, 5, {0, 10})},
        {"105 read failed", {1, 105, 0, 6, 0, 0, 1, 0, 1, 0}, Ex(105, 10, {0, 0, 1, 0, 1, 0})},
        {"106 write", {1, 106, 0, 5, 0, 0, 0, 0x0B, 0, 3, 7, 8, 9}, {1, 106, 0x0B, 0, 0, 0, 0, 3}},
        {"106 length", {1, 106, 0, 5, 0, 0, 0, 0x0B, 0, 3, 7, 8}, Ex(106, 4, {0, 12})},
        {"106 beyond the size", {1, 106, 0, 5, 0, 0, 2, 0x57, 0, 2, 7, 8}, Ex(106, 2, {0, 0, 2, 0x57, 0, 2})},
        // Codes the engine does not serve.
        {"0", {1, 0}, Ex(0, 1)},
        {"2", {1, 2, 0, 0, 0, 1}, Ex(2, 1)},
        {"4", {1, 4, 0, 0, 0, 1}, Ex(4, 1)},
        {"5", {1, 5, 0, 0, 0xFF, 0}, Ex(5, 1)},
        {"15", {1, 15, 0, 0, 0, 1, 1, 1}, Ex(15, 1)},
        {"43", {1, 43, 14, 1, 0}, Ex(43, 1)},
        {"101", {1, 101}, Ex(101, 1)},
        {"108", {1, 108, 0, 0, 0, 1}, Ex(108, 1)},
        {"200", {1, 200}, Ex(200, 1)},
        // Address 0 is answered like any other, with 0 in the reply.
        {"broadcast", {0, 8, 0, 0, 1, 2}, {0, 8, 0, 0, 1, 2}},
        {"broadcast exception", {0, 4, 0, 0, 0, 1}, {0, 0x84, 1, 0, 0, 0, 0, 0, 0}},
    };
    // All cases run on one slave and one server, so a frame must be judged by its own length, not
    // by what an earlier one left in the buffer.
    for (const FrameCase& c : cases) {
        EXPECT_EQ(Hex(Run(WithCrc(c.request))), Hex(c.reply)) << c.what;
    }
}

// Here the one-byte count in the reply no longer holds the true length, and the data has to be
// complete all the same. 2037 registers are 4074 bytes, 0xFEA, of which 0xEA is sent.
TEST_F(MbSlaveFrames, LargeRepliesAndTheDescriptor) {
    // 128 registers: byte count 256 modulo 256, then 256 data bytes.
    EXPECT_EQ(Run(WithCrc({1, 3, 0, 0, 0, 128})), Cat({1, 3, 0}, Registers(0, 128)));
    // The largest register reads fill the buffer but for one byte.
    EXPECT_EQ(Run(WithCrc({1, 3, 0x26, 0x47, 0x07, 0xF5})), Cat({1, 3, 0xEA}, Registers(9799, 2037)));
    // The start register is repeated in this form's header, which costs two bytes and so one
    // register: 2036 of them are 4072 bytes, 0xFE8, sent as 0xE8.
    EXPECT_EQ(Run(WithCrc({1, 107, 0x26, 0x47, 0x07, 0xF4})), Cat({1, 107, 0x26, 0x47, 0xE8}, Registers(9799, 2036)));
    Bytes descriptor = {1, 100};
    // The added 1 is the USB port's number, which the fake server puts into each byte. No length
    // byte stands ahead of the 124 bytes.
    for (u8 i = 0; i < 124; ++i) descriptor.push_back(static_cast<u8>(i + 1));
    EXPECT_EQ(Run(WithCrc({1, 100}), SLAVE_PORT_USB), descriptor);
    // The largest file-record read: 2036 words, 5 + 4072 bytes and the CRC.
    m_server.lastCount = 0;
    // 4072 bytes are more than the file has, so code 2 is the right answer: it comes from the
    // server and shows that the engine let the size through.
    EXPECT_EQ(Run(WithCrc({1, 20, 7, 6, 0, 5, 0, 0, 0x07, 0xF4})), Ex(20, 2, {0, 0, 0, 0, 0x07, 0xF4}));
    // Cleared above, so this count can only come from the request just made.
    EXPECT_EQ(m_server.lastCount, 4072u);
}

TEST_F(MbSlaveFrames, ServerSeesPortRegistersAndExactByteRanges) {
    // Offsets and counts are the bytes the server must see, whatever unit the request uses. The
    // four offset bytes 0, 1, 0, 1 are 0x10001, or 65537, which shows that the upper half is not
    // lost.
    struct {
        Bytes request;
        u32 offset, count;
    } const ranges[] = {
        {{1, 20, 7, 6, 0, 5, 0, 3, 0, 2}, 6, 4},             // words doubled
        {{1, 65, 0, 5, 0, 0, 0, 3, 5}, 3, 5},                // odd offset and count unchanged
        {{1, 105, 0, 5, 0, 0, 1, 1, 0, 7}, 257, 7},          //
        {{1, 66, 0, 5, 0, 0, 0, 1, 1, 9}, 1, 1},             //
        {{1, 106, 0, 5, 0, 1, 0, 1, 0, 1, 9}, 65537, 1},     // beyond the file: code 2
        {{1, 21, 9, 6, 0, 5, 0, 7, 0, 1, 9, 8}, 14, 2},      //
    };
    for (const auto& r : ranges) {
        // The reply is ignored, as the server's notes are what counts; they are taken even for the
        // refused range.
        Run(WithCrc(r.request), SLAVE_PORT_USB);
        EXPECT_EQ(m_server.lastPort, SLAVE_PORT_USB);
        EXPECT_EQ(m_server.lastFile, kFileNum);
        EXPECT_EQ(m_server.lastOffset, r.offset) << Hex(r.request);
        EXPECT_EQ(m_server.lastCount, r.count) << Hex(r.request);
    }
    // From the last row. The refused write of function 106 did not touch it, and the one-byte
    // write of function 66 has been replaced.
    EXPECT_EQ(m_server.written, Bytes({9, 8}));

    m_server.registerWrites.clear();
    // Starts at 0x270C, register 9996, so the second value goes to 9997 and has to stay within 247
    // to be accepted.
    Run(WithCrc({1, 16, 0x27, 0x0C, 0, 2, 4, 0x12, 0x34, 0x00, 0x05}));
    // The byte count 6 matches three registers, but only 231 and 232 lie within the table.
    Run(WithCrc({1, 16, 0, 231, 0, 3, 6, 0, 1, 0, 2, 0, 3}));  // refused at 233 after two
    const std::vector<std::pair<u16, u16>> writes = {{9996, 0x1234}, {9997, 5}, {231, 1}, {232, 2}};
    EXPECT_EQ(m_server.registerWrites, writes);
}

TEST_F(MbSlaveFrames, DroppedFramesGetNoReply) {
    // Eight bytes long, with the CRC at 6 and 7; the damaged frames below are made from it.
    const Bytes good = WithCrc({1, 8, 0, 0, 1, 2});
    Bytes badCrc = good;
    badCrc[7] ^= 1;
    Bytes swappedCrc = good;
    std::swap(swappedCrc[6], swappedCrc[7]);
    // Besides the two wrong CRCs: three bytes, two bytes, nothing at all, and a frame without its
    // last byte. Behind a short frame the buffer still holds the one before, so the length passed
    // in has to decide.
    const Bytes cases[] = {badCrc, swappedCrc, {1, 8, 0}, {1, 8}, {}, Bytes(good.begin(), good.end() - 1)};
    for (const Bytes& c : cases) {
        EXPECT_TRUE(Run(c).empty()) << Hex(c);
    }
    // A length the buffer cannot hold is dropped, not read.
    EXPECT_EQ(m_slave.ProcessMsg(TMbSlave::kLinkBufferSize + 1, SLAVE_PORT_RS485), 0);
    // The CRC travels low byte first: a frame as any master sends it.
    EXPECT_EQ(Run({1, 3, 0, 0, 0, 1, 0x84, 0x0A}), Bytes({1, 3, 2, 0, 0}));
    // The exact 4-byte frame reaches the dispatch.
    EXPECT_EQ(Run(WithCrc({1, 17})).size(), 15u);
}

// Without the register map and the file-transfer registers every register
// request is refused at its first register and every file request as "no
// open file".
TEST(MbSlaveDefaultServer, RefusesRegistersAndFiles) {
    // Exactly the link buffer, without guard bytes; slave keeps using it, so it must outlive
    // slave.
    u8 buf[TMbSlave::kLinkBufferSize] = {};
    // SetServer is not called, so the answers come from what the engine has by default.
    TMbSlave slave(buf, sizeof(buf));
    // Each request is well formed, so that no length or byte count check answers ahead of the
    // refusal. A write of one register reports a quantity of 1, though function 6 sends none.
    const FrameCase cases[] = {
        {"3", {1, 3, 0, 3, 0, 2}, Ex(3, 8, {0, 3, 0, 2})},
        {"107", {1, 107, 0x26, 0xC3, 0, 4}, Ex(107, 8, {0x26, 0xC3, 0, 4})},
        {"6", {1, 6, 0x27, 0x0D, 0, 5}, Ex(6, 8, {0x27, 0x0D, 0, 1})},
        {"16", {1, 16, 0, 0, 0, 1, 2, 0, 0}, Ex(16, 8, {0, 0, 0, 1})},
        {"20", {1, 20, 7, 6, 0, 2, 0, 0, 0, 1}, Ex(20, 9)},
        {"21", {1, 21, 9, 6, 0, 23, 0, 0, 0, 1, 0, 0}, Ex(21, 9)},
        {"65", {1, 65, 0, 2, 0, 0, 0, 0, 10}, Ex(65, 9)},
        {"66", {1, 66, 0, 2, 0, 0, 0, 0, 1, 0}, Ex(66, 9)},
        {"105", {1, 105, 0, 2, 0, 0, 0, 0, 0, 10}, Ex(105, 9)},
        {"106", {1, 106, 0, 2, 0, 0, 0, 0, 0, 1, 0}, Ex(106, 9)},
    };
    for (const FrameCase& c : cases) {
        const Bytes frame = WithCrc(c.request);
        std::memcpy(buf, frame.data(), frame.size());
        const u16 n = slave.ProcessMsg(static_cast<u16>(frame.size()), SLAVE_PORT_RS485);
        // Address, code, exception, six details and two CRC bytes. A different length ends the
        // test, since the comparison below relies on nine bytes ahead of the CRC.
        ASSERT_EQ(n, 11) << c.what;
        EXPECT_EQ(Hex(Bytes(buf, buf + 9)), Hex(c.reply)) << c.what;
    }
}

}  // namespace
