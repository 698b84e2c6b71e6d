// Transfer file 22: the display as a bottom-up 24-bit BMP, per port.
#include <vector>

#include "LoggingLinks.h"
#include "TFileSystem.h"
#include "TLcdDriver.h"
#include "TSramDriver.h"
#include "TUiHarness.h"
#include "TUiScreenDownload.h"

namespace {

class TScreenFile : public IScreenshotFile {
public:
    TFileInterface* ScreenshotFile() override { return &m_file; }
    TUiScreenDownload m_file;
};

class Screenshot : public TUiHarness {
protected:
    void SetUp() override {
        TUiHarness::SetUp();
        screenshotFileLinkG.Wire(&m_link);
        ASSERT_TRUE(sramG.Init());  // the logs start on it
        TFileSystem::Reset();       // frees the table of open files
        Start();  // the main-menu stand-in is on the LCD
    }
    u8 Open(SlavePortT port) {
        const u8 h = TFileSystem::OpenReadFile(FILE_SCREENSHOT, port);
        EXPECT_NE(h, 0);
        return h;
    }
    std::vector<u8> Read(u8 h, u32 offset, u16 n, bool* ok = nullptr) {
        std::vector<u8> b(n, 0xEE);
        const bool r = TFileSystem::ReadFromFile(h, offset, n, b.data());
        if (ok != nullptr) *ok = r;
        return b;
    }
    // The file offset of a pixel's blue byte.
    static u32 At(int x, int y) { return 54 + ((319 - y) * 240 + x) * 3; }
    TScreenFile m_link;
};

TEST_F(Screenshot, HundredByteChunksGiveTheHeaderThenPixelsWithOwedBytes) {
    lcdG.SetPixel(15, 319, 0xFFFF);  // the 16th pixel of the file, split by the first chunk
    const u8 h = Open(SLAVE_PORT_RS485);
    EXPECT_EQ(TFileSystem::GetFileSize(h), 115227u);
    const std::vector<u8> first = Read(h, 0, 100);
    const std::vector<u8> header = {0x42, 0x4D, 0x36, 0x84, 0x03, 0x00, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0,
                                    0xF0, 0,    0,    0,    0x40, 0x01, 0, 0, 1, 0, 0x18, 0};
    EXPECT_EQ(std::vector<u8>(first.begin(), first.begin() + 30), header);
    EXPECT_EQ(std::vector<u8>(first.begin() + 30, first.begin() + 54), std::vector<u8>(24, 0));
    EXPECT_EQ(first[99], 0xF8);  // blue of the 16th pixel
    const std::vector<u8> second = Read(h, 100, 100);
    EXPECT_EQ(second[0], 0xFC);  // the two owed bytes
    EXPECT_EQ(second[1], 0xF8);
    EXPECT_EQ(Read(h, 100, 100), second);  // a repeated chunk
    EXPECT_EQ(Read(h, 0, 100), first);
    TFileSystem::CloseFile(h, SLAVE_PORT_RS485, 0);
}

TEST_F(Screenshot, ColoursOfTheUiOnTheLcdAndAnyOffsetGivesItsBytesWithinTheFile) {
    const u8 h = Open(SLAVE_PORT_USB);
    // The prompt bar of the stand-in menu and its white line at x 101.
    EXPECT_EQ(Read(h, At(5, 300), 3), (std::vector<u8>{0x40, 0x30, 0x18}));
    EXPECT_EQ(Read(h, At(101, 300), 3), (std::vector<u8>{0xF8, 0xFC, 0xF8}));
    // Byte by byte out of order equals a contiguous read.
    const std::vector<u8> whole = Read(h, At(99, 300), 12);
    for (u32 i = 12; i-- > 0;) EXPECT_EQ(Read(h, At(99, 300) + i, 1)[0], whole[i]) << i;
    bool ok = false;
    EXPECT_EQ(Read(h, 230454 - 4, 4, &ok).size(), 4u);
    EXPECT_TRUE(ok);
    Read(h, 230454 - 3, 4, &ok);
    EXPECT_FALSE(ok);
    Read(h, 0xFFFFFFF0u, 100, &ok);
    EXPECT_FALSE(ok);
    TFileSystem::CloseFile(h, SLAVE_PORT_USB, 0);
    std::vector<u8> b(4);
    EXPECT_FALSE(m_link.m_file.ReadFile(SLAVE_PORT_USB, 0, 4, b.data()));  // closed
}

TEST_F(Screenshot, TwoPortsInterleavedReadTheirOwnCaptures) {
    lcdG.SetPixel(0, 319, 0x0000);
    const u8 a = Open(SLAVE_PORT_RS485);
    lcdG.SetPixel(0, 319, 0xB800);  // the display changes between the two opens
    const u8 b = Open(SLAVE_PORT_USB);
    EXPECT_EQ(Read(a, 54, 3), (std::vector<u8>{0, 0, 0}));
    EXPECT_EQ(Read(b, 54, 3), (std::vector<u8>{0, 0, 0xB8}));
    EXPECT_EQ(Read(a, 54, 3), (std::vector<u8>{0, 0, 0}));  // fixed while open
    // One port's close leaves the other's capture alone.
    TFileSystem::CloseFile(a, SLAVE_PORT_RS485, 0);
    EXPECT_EQ(Read(b, 54, 3), (std::vector<u8>{0, 0, 0xB8}));
    TFileSystem::CloseFile(b, SLAVE_PORT_USB, 0);
}

}  // namespace
