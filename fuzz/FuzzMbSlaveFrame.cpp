// The slave engine's frame handling: any bytes a master can send, on any
// link. The first input byte picks the link (bits 0-1), whether the frame
// gets a valid CRC appended (bit 7, so that the fuzzer reaches past the
// check) and whether the program's own server answers (bit 6) or one that
// serves every register and a large file. Findings: a read or write outside
// a buffer (the sanitizers), an assertion, a reply to a frame with a bad
// CRC, a reply longer than the buffer or with a bad CRC of its own.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Crc.h"
#include "TBeBytes.h"
#include "TFuzzBoard.h"
#include "TMbSlave.h"
#include "TMbSlaveServer.h"

namespace {

constexpr u32 kFileSize = 70000;
constexpr u16 kFileNum = 5;

// Every register reads as its number; writes and file data land in memory
// of exactly the size asked for, so the sanitizers see any overrun.
class TFuzzServer : public TMbSlaveServer {
public:
    TFuzzServer() : m_file(kFileSize, 0x5A) {}
    u8 ReadTagTableData(SlavePortT, u8* buf, u16 start, u16 n, u16& stop) override { return Read(buf, start, n, stop); }
    u8 WriteTagTableData(SlavePortT, const u8* buf, u16 start, u16 n, u16& stop) override {
        return Write(buf, start, n, stop);
    }
    u8 ReadResRegs(SlavePortT, u8* buf, u16 start, u16 n, u16& stop) override { return Read(buf, start, n, stop); }
    u8 WriteResRegs(SlavePortT, const u8* buf, u16 start, u16 n, u16& stop) override {
        return Write(buf, start, n, stop);
    }
    u8 ReadFile(SlavePortT, u16 fileNum, u32 offset, u32 count, u8* dst) override {
        if (fileNum != kFileNum) return 9;
        if (offset > kFileSize || count > kFileSize - offset) return 2;
        std::memcpy(dst, m_file.data() + offset, count);
        return 0;
    }
    u8 WriteFile(SlavePortT, u16 fileNum, u32 offset, u32 count, const u8* src) override {
        if (fileNum != kFileNum) return 9;
        if (offset > kFileSize || count > kFileSize - offset) return 2;
        std::memcpy(m_file.data() + offset, src, count);
        return 0;
    }

private:
    static u8 Read(u8* buf, u16 start, u16 n, u16& stop) {
        for (u16 i = 0; i < n; ++i) TBeBytes::PutU16(buf + 2 * i, static_cast<u16>(start + i));
        stop = static_cast<u16>(start + n);
        return 0;
    }
    u8 Write(const u8* buf, u16 start, u16 n, u16& stop) {
        for (u16 i = 0; i < n; ++i) m_sum = static_cast<u16>(m_sum + TBeBytes::GetU16(buf + 2 * i));
        stop = static_cast<u16>(start + n);
        return 0;
    }
    std::vector<u8> m_file;
    u16 m_sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzBoard::Start();
    static TFuzzServer server;
    if (size < 1) return 0;
    const u8 mode = data[0];
    const SlavePortT port = static_cast<SlavePortT>((mode & 3) % SLAVE_PORT_COUNT);
    const bool addCrc = (mode & 0x80) != 0;
    size_t length = size - 1;
    if (length + (addCrc ? 2 : 0) > TMbSlave::kLinkBufferSize) length = TMbSlave::kLinkBufferSize - (addCrc ? 2 : 0);
    // Heap memory of exactly the link buffer's size.
    std::vector<u8> buffer(TMbSlave::kLinkBufferSize);
    std::memcpy(buffer.data(), data + 1, length);
    if (addCrc) {
        TBeBytes::PutU16(buffer.data() + length, Crc(0xFFFF, buffer.data(), static_cast<u32>(length)));
        length += 2;
    }
    const bool crcValid =
        length > 3 && TBeBytes::GetU16(buffer.data() + length - 2) == Crc(0xFFFF, buffer.data(), static_cast<u32>(length - 2));
    TMbSlave engine(buffer.data(), TMbSlave::kLinkBufferSize);
    engine.SetServer((mode & 0x40) != 0 ? nullptr : &server);
    const u16 reply = engine.ProcessMsg(static_cast<u16>(length), port);
    if (reply > TMbSlave::kLinkBufferSize) std::abort();
    if (!crcValid && reply != 0) std::abort();
    if (reply != 0 && (reply < 4 || TBeBytes::GetU16(buffer.data() + reply - 2) != Crc(0xFFFF, buffer.data(), reply - 2u))) {
        std::abort();
    }
    return 0;
}
