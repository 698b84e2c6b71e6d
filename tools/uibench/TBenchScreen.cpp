/*
 * Backs surface kind 0 with a zeroed pixel vector, never resized here, so the address lasts with
 * the screen.
 */
#include "TBenchScreen.h"

#include <cstddef>

TBenchScreen::TBenchScreen(const PegRect& rect)
    : L16Screen(rect), m_video(static_cast<size_t>(rect.Width()) * static_cast<size_t>(rect.Height()), 0) {}

void TBenchScreen::InitHardwareSurface(int, int, DrawSurface* surface, int kind) {
    if (kind == 0) surface->address = reinterpret_cast<uint8_t*>(m_video.data());
}
