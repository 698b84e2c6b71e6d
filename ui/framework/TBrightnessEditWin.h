#pragma once
#include "TBaseWin.h"

// The backlight level editor: left and right move it by 10 % between 10
// and 100 (a beep at the limits) on a bar gauge. The screen stores the
// level and sets the backlight.
class TBrightnessEditWin : public TBaseWin {
public:
    static constexpr int kStep = 10;
    static constexpr int kLowest = 10;
    static constexpr int kHighest = 100;

    explicit TBrightnessEditWin(unsigned char level);
    ~TBrightnessEditWin() override;

    void Draw(const PegRect& invalid) override;
    void CursorLeft() override;
    void CursorRight() override;

    u8 GetBrightness() const { return m_level; }

private:
    void Level(int level);

    u8 m_level;
};
