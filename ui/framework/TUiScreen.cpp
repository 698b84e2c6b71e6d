/*
 * Binds the toolkit's 16-bit screen to the LCD driver's video buffer, registers the newest
 * instance, and holds the LCD lock only for the copy, not for the screen model written after it.
 */
#include "TUiScreen.h"

#include <algorithm>

#include "QAssert.h"
#include "TBoardHooks.h"
#include "TLcdDriver.h"
#include "TScreenModel.h"

TUiScreen* TUiScreen::m_uiScreenPtr = nullptr;

namespace {
const char* const kModule = "'TUiScreen'";
}  // namespace

L16Screen* CreatePegScreen(const PegRect& rect) { return new TUiScreen(rect); }

TUiScreen::TUiScreen(const PegRect& rect) : L16Screen(rect), m_videoAddress(lcdG.GetVideoAddress()), m_palette() {
    std::copy_n(DefPalette256.begin(), m_palette.size(), m_palette.begin());
    m_uiScreenPtr = this;
}

TUiScreen::~TUiScreen() {
    // A newer screen may have registered since; its pointer must survive the destruction of this
    // one.
    if (m_uiScreenPtr == this) m_uiScreenPtr = nullptr;
}

uint8_t* TUiScreen::GetVideoAddress() { return lcdG.GetVideoAddress(); }

void TUiScreen::InitHardwareSurface(int, int height, DrawSurface* surface, int kind) {
    if (kind != 0) return;
    if (surface == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    uint8_t* video = lcdG.GetVideoAddress();
    if (video == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    m_videoAddress = video;
    surface->bitsPerPixel = 16;
    surface->bytesPerPixel = 2;
    surface->address = video;
    // A buffer other than the visible one shifts the surface by one full height, for example -320
    // for a height of 320.
    surface->verticalOffset = video != lcdG.GetVisibleFrameBufAddress() ? -height : 0;
}

void TUiScreen::MemoryToScreen() {
    lcdG.Lock();
    L16Screen::MemoryToScreen();
    lcdG.Unlock();
    if (TBoardHooks::ScreenModelArmed()) TBoardHooks::WriteScreenModel(TScreenModel::Text());
}
