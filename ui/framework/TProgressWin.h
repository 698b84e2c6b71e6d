#pragma once
#include "TBaseWin.h"
#include "TStringList.h"

enum ProgressTypeT : u32 { PROGRESS_WHEEL = 0, PROGRESS_BAR = 1 };

// The logger is busy: a heading and message, an animated wheel or a
// percentage bar, and footer lines. While it is shown the display does not
// dim.
class TProgressWin : public TBaseWin {
public:
    static constexpr u16 kWheelTimer = 3;
    static constexpr u32 kWheelTicks = 5;      // 0.5 s a frame
    static constexpr u8 kRefreshFrames = 128;  // whole-window redraw every 64 s
    static constexpr u8 kWheelFrames = 8;
    static constexpr int kWheelTop = 126;
    static constexpr int kWheelFooterTop = 185;
    static constexpr int kBarFooterTop = 156;
    static const u32 m_wheelAnimateFrames[kWheelFrames];

    explicit TProgressWin(ProgressTypeT kind);
    ~TProgressWin() override;

    int Message(const PegMessage& msg) override;
    void Draw(const PegRect& invalid) override;
    // The heading, message and footer lines, for the screen model.
    void Describe(PegModelItem& item) const override;

    void Heading(const TString& heading, const TString& message);
    u8 ProgressPos() const { return m_percent; }
    // Above 100 counts as 100; a non-empty text replaces the footer lines.
    void ProgressPos(unsigned short percent, const TString& text);
    void DoStep(TString& text);
    void SetFooterTexts(const TStringList& lines);
    // New footer lines redrawing only the footer area (a live reading).
    void RefreshFooterTexts(const TStringList& lines);
    PegRect FooterRect() const;
    ProgressTypeT Kind() const { return m_kind; }
    u8 WheelFrame() const { return m_frame; }
    static u8 RefreshCountdown() { return m_refreshCountdown; }

    // The bar and its gauge at percent, as the progress and brightness
    // windows draw them.
    static void DrawBar(TBaseWin* win, u32 percent);

private:
    void DrawWheelAnimation();

    ProgressTypeT m_kind;
    u8 m_frame;
    u8 m_percent;
    TStringList m_footers;
    TString m_heading;
    TStringList m_message;

    static u8 m_refreshCountdown;
};
