#pragma once
#include <mutex>
#include <vector>

#include "TFileInterface.h"
#include "Types.h"

// Transfer file 22: the display as a 24-bit bottom-up BMP, captured when a
// port opens the file. Each port has its own capture, and every byte is
// computed from its offset, so ports may read at once, in any order, and a
// repeated chunk gives the same bytes.
class TUiScreenDownload : public TFileInterface {
public:
    static constexpr u32 kWidth = 240;
    static constexpr u32 kHeight = 320;
    static constexpr u32 kHeaderBytes = 54;
    static constexpr u32 kFileBytes = kHeaderBytes + kWidth * kHeight * 3;  // 230454

    TUiScreenDownload();

    bool OpenFileForRead(SlavePortT port) override;
    void CloseFile(SlavePortT port, char force) override;
    u32 GetFileSize(SlavePortT port) override;
    bool ReadFile(SlavePortT port, u32 offset, u16 len, u8* buf) override;

    // The byte at offset k of a capture (bottom row first, RGB565).
    static u8 FileByte(const u16* capture, u32 k);

private:
    std::mutex m_lock;
    std::vector<u16> m_capture[SLAVE_PORT_COUNT];  // empty while closed
};

extern TUiScreenDownload uiScrnG;
