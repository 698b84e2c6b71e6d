#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "L16Screen.h"
#include "PegDrawRecorder.h"
#include "PegFramework.h"
#include "PegMessageQueue.h"
#include "PegPresentationManager.h"
#include "PegTimerManager.h"
#include "PegWindow.h"

// A screen whose hardware surface is a plain buffer, so that tests see what
// the toolkit copies.
class TPegTestScreen : public L16Screen {
public:
    explicit TPegTestScreen(const PegRect& r);
    void InitHardwareSurface(int width, int height, DrawSurface* surface, int kind) override;
    uint16_t Shown(int x, int y) const { return m_video[static_cast<size_t>(y) * Width() + x]; }

    std::vector<uint16_t> m_video;
};

// Records what each thing receives, in order, into a shared log.
class TLogThing : public PegWindow {
public:
    TLogThing(const PegRect& r, std::string name, std::vector<std::string>* log)
        : PegWindow(r), m_name(std::move(name)), m_log(log) {}
    int Message(const PegMessage& msg) override;
    void Draw(const PegRect& invalid) override;

    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_logDraw = false;
};

// The toolkit on a 240 x 320 test screen with a small resource table:
// font 1 (glyphs ' ', 'A', 'B'; height 8), bitmap 2 (3 x 2 with a
// transparency key), bitmap 3 (a 2 x 1 strip), colour 16 = 0x1234.
class TPegFixture : public ::testing::Test {
protected:
    static constexpr uint16_t kKey = 0xF81F;

    void SetUp() override;
    void TearDown() override;

    TPegTestScreen& Screen() { return *static_cast<TPegTestScreen*>(PegFramework::Screen()); }
    PegPresentationManager& Pm() { return *PegFramework::Presentation(); }
    PegMessageQueue& Queue() { return *PegFramework::MessageQueue(); }
    uint16_t Px(int x, int y) { return Screen().Pixel(x, y); }
    // Pumps until the queue is empty.
    void PumpAll();
    // Redraws what is invalid without a message.
    void Update() { Pm().Update(); }

    PegDrawRecorder m_rec;
};
