#pragma once
#include "PegThing.h"

class PegScrollThumb;

// How every vertical scroll bar is drawn: the thumb's top, fill and bottom
// bitmap ids, flags, the bar and thumb widths and the thumb's travel offset
// from the bar's ends.
struct PegScrollInfo {
    uint32_t topBitmap = 0;
    uint32_t fillBitmap = 0;
    uint32_t bottomBitmap = 0;
    uint16_t flags = 0;
    uint8_t barWidth = 7;
    uint8_t thumbWidth = 4;
    uint8_t travelOffset = 2;
};

// A vertical scroll bar over a range (minimum, maximum, current value,
// visible amount). A non-client bar places itself just right of its
// parent's client area when shown or when the parent changes size; a child
// bar keeps its own rectangle. The thumb is created once, on demand.
class PegVScroll : public PegThing {
public:
    PegVScroll();
    explicit PegVScroll(const PegRect& rect);
    ~PegVScroll() override;

    static void SetScrollInfo(const PegScrollInfo& info) { m_info = info; }
    static const PegScrollInfo& ScrollInfo() { return m_info; }

    int Message(const PegMessage& msg) override;
    void Resize(const PegRect& rect) override;
    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;
    virtual void CreateButtons();

    // Current is kept inside minimum .. maximum - visible + 1.
    void SetScrollValues(int minimum, int maximum, int current, int visible);
    void SetCurrent(int current);
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    int Current() const { return m_current; }
    int VisibleAmount() const { return m_visible; }
    bool IsNonClient() const { return m_nonClient; }
    PegRect ThumbRect() const;

protected:
    void Place();
    void UpdateThumb();

private:
    bool m_nonClient;
    int m_min;
    int m_max;
    int m_current;
    int m_visible;
    PegScrollThumb* m_thumb;

    static PegScrollInfo m_info;
};
