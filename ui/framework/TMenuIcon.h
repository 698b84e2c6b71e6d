#pragma once
#include "ELngMess.h"
#include "PegThing.h"
#include "Types.h"

// One cell of the icon menu: a 36-pixel icon with its caption below, on
// the selection picture while selected.
class TMenuIcon : public PegThing {
public:
    static constexpr int kCellHeight = 66;
    static constexpr int kRowStep = 67;

    TMenuIcon(const PegRect& rect, unsigned int bitmapId, ELngMess text);
    // Columns of a grid of count icons: 1 below 5, 2 up to 8, else 3.
    static int Columns(int count);
    // The cell of icon ix in a grid of count icons whose first row starts
    // at (left, top): cells (239 - K) / K wide, centred, rows 67 apart.
    static PegRect CellRect(int count, int ix, int left, int top);
    ~TMenuIcon() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;
    // Redraws the cell when the mark changes.
    void Selected(char on);
    bool Selected() const { return m_selected != 0; }
    u32 BitmapID() const { return m_bitmapId; }
    ELngMess TextID() const { return m_text; }

private:
    u32 m_bitmapId;
    ELngMess m_text;
    u8 m_selected;
};
