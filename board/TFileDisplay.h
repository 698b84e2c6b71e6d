#pragma once
#include <string>

#include "TLcdDisplay.h"

// The host board's display: a 240 x 320 RGB565 frame buffer kept in
// ROOT/board/lcd.fb and mapped shared, so the board tool can read the screen
// while the program draws.
class TFileDisplay : public TLcdDisplay {
public:
    static constexpr uint32_t kWidth = 240;
    static constexpr uint32_t kHeight = 320;
    static constexpr uint32_t kBytes = kWidth * kHeight * 2;

    TFileDisplay() {}
    ~TFileDisplay() override { Close(); }
    bool Open() override;
    void Close() override;
    uint8_t* Address() const override { return m_address; }
    uint32_t Width() const override { return kWidth; }
    uint32_t Height() const override { return kHeight; }

    static std::string FilePath();
    // The host board's display; null on the unit, which carries none of it.
    static TLcdDisplay* Create();

private:
    int m_fd = -1;
    uint8_t* m_address = nullptr;
};
