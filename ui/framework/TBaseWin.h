#pragma once
#include "PegWindow.h"
#include "TStringList.h"
#include "Types.h"

class TBaseWin;
class TPromptBar;
class TTitleBar;

// A key callback of a window: non-zero when it could move.
typedef char (*WinKeyFuncT)(TBaseWin* win);

// The arrows a window handles (press and repeat): 1 left, 2 right, 4 up,
// 8 down.
enum CursorRepeatT : u32 {
    CURSOR_REPEAT_NONE = 0,
    CURSOR_REPEAT_LEFT = 1,
    CURSOR_REPEAT_RIGHT = 2,
    CURSOR_REPEAT_UP = 4,
    CURSOR_REPEAT_DOWN = 8,
    CURSOR_REPEAT_UP_DOWN = 12,
    CURSOR_REPEAT_ALL = 15,
};

// The base of every window: full screen, a title bar on top, a soft-key
// prompt bar at the bottom, heading lines, and the key routing into cursor
// operations, beeps and the current screen state.
class TBaseWin : public PegWindow {
public:
    static constexpr u16 kBeepTimer = 1;
    static constexpr u32 kBeepOnTicks = 4;
    static constexpr u32 kBeepQuietTicks = 10;
    enum BeepStateT : u32 { BEEP_IDLE = 0, BEEP_QUIET = 1, BEEP_SOUNDING = 2 };

    explicit TBaseWin(CursorRepeatT mask);
    ~TBaseWin() override;

    int Message(const PegMessage& msg) override;
    void Describe(PegModelItem& item) const override;
    PegVScroll* CreateVScroll() override;

    virtual bool ValidateData();
    virtual void CursorUp();
    virtual void CursorDown();
    virtual void CursorLeft();
    virtual void CursorRight();
    virtual void PromptLeftKey();
    virtual void PromptRightKey();

    TTitleBar* TitleBar() const { return m_titleBar; }
    TPromptBar* PromptBar() const { return m_promptBar; }
    TStringList& Heading() { return m_heading; }
    const TStringList& Heading() const { return m_heading; }
    // The heading lines: the text split at line feeds.
    void Heading(const TString& text);
    void ClientColor(u32 colorId);
    CursorRepeatT ArrowMask() const { return m_arrowMask; }
    void ArrowMask(CursorRepeatT mask) { m_arrowMask = mask; }
    PegRect InnerClientRect() const;

    // The key-refusal beep: 400 ms, then 1 s in which other beeps are
    // dropped.
    void Beep();
    static u32 BeepState() { return m_beepState; }

private:
    void Arrow(u32 bit, void (TBaseWin::*move)(), u32 code);
    void SoftKey(bool usable, void (TBaseWin::*prompt)(), u32 code);

    TStringList m_heading;
    TTitleBar* m_titleBar;
    TPromptBar* m_promptBar;
    CursorRepeatT m_arrowMask;

    static u32 m_beepState;
};
