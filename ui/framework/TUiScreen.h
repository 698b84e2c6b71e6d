#pragma once
#include <array>

#include "L16Screen.h"

// The toolkit's screen driver for the LCD: the toolkit draws into the
// memory surface, and the rows that changed are copied into the LCD's video
// buffer under the LCD lock (a screenshot never sees a copy half done).
class TUiScreen : public L16Screen {
public:
    explicit TUiScreen(const PegRect& rect);
    ~TUiScreen() override;

    void InitHardwareSurface(int width, int height, DrawSurface* surface, int kind) override;
    void MemoryToScreen() override;
    uint8_t* GetVideoAddress() override;

    static TUiScreen* GetScreen() { return m_uiScreenPtr; }

private:
    uint8_t* m_videoAddress;
    std::array<uint32_t, 248> m_palette;
    static TUiScreen* m_uiScreenPtr;
};
