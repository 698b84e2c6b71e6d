#pragma once
#include <vector>

#include "PegThing.h"
#include "TSpinner.h"
#include "Types.h"

// One spin line: draws a spinner's fields side by side, scrolls them when
// they do not all fit and marks the field under the cursor. The layout is
// measured only while the spinner's sized flag is clear.
class TInputEntry : public PegThing {
public:
    static constexpr u16 kDefaultSpacing = 2;
    static constexpr u32 kDefaultFont = 36;
    static constexpr int kMarkRoom = 10;   // above and below the line, for the arrow marks
    static constexpr int kGroupGap = 20;   // before a field of a higher group

    // r: the line itself; the thing reaches 10 px beyond it on every side.
    TInputEntry(const PegRect& r, char centering, char boxed);
    ~TInputEntry() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;

    // Takes the spinner (an earlier one is deleted); n fields shown at
    // once, 0 or more than the spinner has: all.
    void Spinner(TSpinner* spinner, unsigned short n);
    TSpinner* Spinner() const { return m_spinner; }
    void SpinSpacing(unsigned short spacing) { m_spacing = spacing; }
    void Centering(char on) { m_centering = on != 0 ? 1 : 0; }
    // 35 or 36.
    void FontID(unsigned int id);
    u32 FontID() const { return m_fontId; }
    const PegRect& LineRect() const { return m_line; }
    u16 ShownCount() const { return m_shown; }
    u16 FirstShown() const { return m_first; }
    // Left edge of each shown field and the right edge of the last.
    const std::vector<int>& Positions() const { return m_x; }

private:
    void Scroll();
    void Layout();
    void DrawField(TSpinItem* item, int i);

    TSpinner* m_spinner;
    // Signed: a line wider than its client would otherwise wrap off screen.
    std::vector<int> m_x;
    u16 m_shown;
    u16 m_first;
    u32 m_itemCount;
    u16 m_spacing;
    u32 m_fontId;
    PegRect m_line;
    char m_centering;
    char m_boxed;
};
