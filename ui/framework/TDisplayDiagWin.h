#pragma once
#include "TBaseWin.h"

// The display test: the whole screen a checkerboard of 20 x 20 squares in
// two test colours, the next pair every second; any key leaves (as the
// left soft key).
class TDisplayDiagWin : public TBaseWin {
public:
    static constexpr u16 kColourTimer = 4;
    static constexpr u32 kColourTicks = 10;  // 1 s
    static constexpr int kSquare = 20;
    static constexpr u8 kSteps = 16;
    // The standard colour ids in step order.
    static const u8 m_testColours[kSteps];

    TDisplayDiagWin();
    ~TDisplayDiagWin() override;

    int Message(const PegMessage& msg) override;
    // Every redraw shows the next colour pair.
    void Draw(const PegRect& invalid) override;

    u8 Step() const { return m_step; }

private:
    u8 m_step;
};
