#pragma once
#include <string>

#include "TLcdDisplay.h"

// The host board's display: a 240 x 320 RGB565 frame buffer kept in
// ROOT/board/lcd.fb and mapped shared, so the board tool can read the screen
// while the program draws.
class TFileDisplay : public TLcdDisplay {
public:
    static constexpr u32 kWidth = 240;
    static constexpr u32 kHeight = 320;
    static constexpr u32 kBytes = kWidth * kHeight * 2;

    TFileDisplay() {}
    ~TFileDisplay() override { Close(); }
    bool Open() override;
    void Close() override;
    u8* Address() const override { return m_address; }
    u32 Width() const override { return kWidth; }
    u32 Height() const override { return kHeight; }

    static std::string FilePath();

private:
    int m_fd = -1;
    u8* m_address = nullptr;
};
