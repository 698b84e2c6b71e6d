#pragma once
#include "ELngMess.h"
#include "PegThing.h"
#include "TString.h"
#include "Types.h"

// The 25-pixel soft-key bar at the bottom of every window: the two labels
// and, in the box between them, the arrows that work on the screen.
class TPromptBar : public PegThing {
public:
    static constexpr int kHeight = 25;
    // The arrows shown (bits: 1 left, 2 right, 4 up, 8 down).
    enum CursorT : u32 {
        CURSOR_NONE = 0,
        CURSOR_LEFT = 1,
        CURSOR_RIGHT = 2,
        CURSOR_LEFT_RIGHT = 3,
        CURSOR_UP = 4,
        CURSOR_DOWN = 8,
        CURSOR_UP_DOWN = 12,
        CURSOR_UP_DOWN_RIGHT = 14,
        CURSOR_ALL = 15,
    };

    TPromptBar(int left, int bottom);
    ~TPromptBar() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;

    void PromptLeft(const TString& label);
    void PromptRight(const TString& label);
    void PromptLeft(ELngMess id);
    void PromptRight(ELngMess id);
    TString PromptLeft() const { return m_left.label; }
    TString PromptRight() const { return m_right.label; }
    u32 PromptLeftID() const { return m_left.textId; }
    u32 PromptRightID() const { return m_right.textId; }
    CursorT Cursor() const { return m_cursor; }
    void Cursor(CursorT c);
    bool VisibleLeft() const { return m_left.visible != 0; }
    void VisibleLeft(char on);
    bool VisibleRight() const { return m_right.visible != 0; }
    void VisibleRight(char on);
    bool EnableLeft() const { return m_left.enabled != 0; }
    void EnableLeft(char on);
    bool EnableRight() const { return m_right.enabled != 0; }
    void EnableRight(char on);
    int Height() const { return kHeight; }
    // The left edge of the centre box.
    int BoxLeft() const;

private:
    struct Label {
        TString label;
        u32 textId = 0;
        u8 visible = 0;
        u8 enabled = 1;
    };
    void Set(Label& l, const TString& text);
    void SetFlag(u8& flag, char on);
    void DrawLabel(const Label& l, const PegRect& r);

    Label m_left;
    Label m_right;
    CursorT m_cursor;
};
