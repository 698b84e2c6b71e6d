/*
 * Serves the display as a BMP whose bytes are computed on demand from a capture held per port.
 * Opening takes the capture, reading turns offsets into header or pixel bytes, and closing frees
 * it. One mutex guards all the captures, so reads on different ports take turns.
 */
#include "TUiScreenDownload.h"

#include "TLcdDriver.h"

namespace {

// The file and information headers; every field not set here is 0.
struct HeaderField {
    u32 offset;
    u32 size;
    u32 value;
};
const HeaderField kHeader[] = {
    {0, 2, 0x4D42},  {2, 4, TUiScreenDownload::kFileBytes}, {10, 4, TUiScreenDownload::kHeaderBytes},
    {14, 4, 40},     {18, 4, TUiScreenDownload::kWidth},     {22, 4, TUiScreenDownload::kHeight},
    {26, 2, 1},      {28, 2, 24},
};

u8 HeaderByte(u32 k) {
    for (const HeaderField& f : kHeader) {
        // Little-endian: the file size 230454 is 0x38436, so offsets 2 to 5 give 0x36, 0x84, 0x03
        // and 0x00.
        if (k >= f.offset && k < f.offset + f.size) return static_cast<u8>(f.value >> (8 * (k - f.offset)));
    }
    return 0;
}

}  // namespace

TUiScreenDownload::TUiScreenDownload() {}

u8 TUiScreenDownload::FileByte(const u16* capture, u32 k) {
    if (k < kHeaderBytes) return HeaderByte(k);
    // Three bytes per pixel, blue first; a row is 720 bytes, a multiple of 4, so the BMP needs no
    // row padding.
    const u32 p = capture[(k - kHeaderBytes) / 3];
    switch ((k - kHeaderBytes) % 3) {
        case 0: return static_cast<u8>((p << 3) & 0xFF);
        case 1: return static_cast<u8>((p >> 3) & 0xFC);
        default: return static_cast<u8>((p >> 8) & 0xF8);
    }
}

bool TUiScreenDownload::OpenFileForRead(SlavePortT port) {
    if (port >= SLAVE_PORT_COUNT) return false;
    std::vector<u16> capture(kWidth * kHeight);
    // Captured before locking, so reads on other ports do not wait for it.
    lcdG.CaptureScreen(capture.data());
    std::lock_guard<std::mutex> g(m_lock);
    m_capture[port].swap(capture);
    return true;
}

void TUiScreenDownload::CloseFile(SlavePortT port, char) {
    if (port >= SLAVE_PORT_COUNT) return;
    std::vector<u16> gone;
    std::lock_guard<std::mutex> g(m_lock);
    m_capture[port].swap(gone);
}

u32 TUiScreenDownload::GetFileSize(SlavePortT) { return (kFileBytes + 1) / 2; }

bool TUiScreenDownload::ReadFile(SlavePortT port, u32 offset, u16 len, u8* buf) {
    if (port >= SLAVE_PORT_COUNT || buf == nullptr) return false;
    std::lock_guard<std::mutex> g(m_lock);
    const std::vector<u16>& capture = m_capture[port];
    // The offset is checked before the subtraction, which therefore cannot wrap.
    if (capture.empty() || offset > kFileBytes || len > kFileBytes - offset) return false;
    for (u32 i = 0; i < len; ++i) buf[i] = FileByte(capture.data(), offset + i);
    return true;
}
