#pragma once
#include <vector>

#include "L16Screen.h"

// The screen driver of the bench: copies into a video buffer of its own, as
// the unit's driver copies into the LCD's.
class TBenchScreen : public L16Screen {
public:
    explicit TBenchScreen(const PegRect& rect);
    void InitHardwareSurface(int width, int height, DrawSurface* surface, int kind) override;

private:
    std::vector<uint16_t> m_video;
};
