/*
 * Shows a table of icons as a grid and moves one selection over it with the arrow messages. The
 * constructor counts the table, works out the grid and builds the icons. An arrow then goes
 * through Navigate, which only computes an index, and Select, which moves the highlight. Cells are
 * numbered row by row, so an index is columns times row plus column.
 */
#include "TIconMenuWin.h"

#include "Default_Theme.h"
#include "PegModelDump.h"
#include "QAssert.h"
#include "TMenuIcon.h"
#include "TTitleBar.h"

namespace {

const char* const kModule = "'TIconMenuWin'";

// The arrows' press and repeat messages and their moves.
struct ArrowMove {
    u16 press, repeat;
    int dx, dy;
};
const ArrowMove kMoves[] = {
    {0x4006, 0x4008, 0, -1}, {0x400F, 0x4011, 0, 1}, {0x4009, 0x400B, -1, 0}, {0x400C, 0x400E, 1, 0}};

}  // namespace

TIconMenuWin::TIconMenuWin(const IconItemStruct* items, short selected)
    : TBaseWin(CURSOR_REPEAT_NONE), m_icons(), m_count(0), m_rows(0), m_columns(1), m_selected(0) {
    SetColor(Default_Theme_LIGHT_GREY_Color);
    if (items == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    while (m_count < kMaxIcons && items[m_count].bitmapId != 0) ++m_count;
    m_columns = static_cast<short>(TMenuIcon::Columns(m_count));
    // Rounds up so that a part-filled last row counts: 7 icons in 3 columns give (7 + 2) / 3 = 3
    // rows.
    m_rows = static_cast<short>((m_count + m_columns - 1) / m_columns);
    m_selected = selected >= 0 && selected < m_count ? selected : 0;
    for (short i = 0; i < m_count; ++i) {
        m_icons[i] = new TMenuIcon(TMenuIcon::CellRect(m_count, i, m_client.left, m_client.top + TTitleBar::kHeight + 1),
                                   items[i].bitmapId, static_cast<ELngMess>(items[i].textId));
        m_icons[i]->Selected(i == m_selected ? 1 : 0);
        Add(m_icons[i]);
    }
}

TIconMenuWin::~TIconMenuWin() {
    for (short i = 0; i < m_count; ++i) {
        delete m_icons[i];
        m_icons[i] = nullptr;
    }
}

TMenuIcon* TIconMenuWin::Icon(int ix) const { return ix >= 0 && ix < m_count ? m_icons[ix] : nullptr; }

short TIconMenuWin::Navigate(int dx, int dy) const {
    const int s = m_selected, R = m_rows, K = m_columns;
    // Without icons there are no rows, and the modulo by R below would divide by zero.
    if ((dx != 0 && dy != 0) || R == 0) return m_selected;
    const int col = s % K, row = s / K;
    int newCol = (s + K + dx) % K;
    int newRow = (s / K + R + dy) % R;
    // Up and down past the edge both go on in the next column: in a full 3 by 3 grid, down from 6
    // gives 1 and up from 0 gives 7.
    if (newCol == col && ((dy > 0 && row == R - 1 && newRow == 0) || (dy < 0 && row == 0 && newRow == R - 1))) {
        newCol = (newCol + 1) % K;
    }
    // Left and right run on from row to row: in the same grid, right from 2 gives 3 and right from
    // 8 gives 0.
    if (newRow == row && ((dx > 0 && col == K - 1 && newCol == 0) || (dx < 0 && col == 0 && newCol == K - 1))) {
        newRow += dx;
        if (newRow >= R) {
            newRow = 0;
            newCol = 0;
        } else if (newRow < 0) {
            newRow = R - 1;
            newCol = K - 1;
        }
    }
    const int ix = K * newRow + newCol;
    // A move onto an empty cell of a part-filled last row keeps the selection.
    return ix < m_count ? static_cast<short>(ix) : m_selected;
}

void TIconMenuWin::Select(short ix) {
    if (ix == m_selected || Icon(ix) == nullptr) return;
    if (TMenuIcon* old = Icon(m_selected)) old->Selected(0);
    m_icons[ix]->Selected(1);
    m_selected = ix;
}

int TIconMenuWin::Message(const PegMessage& msg) {
    for (const ArrowMove& m : kMoves) {
        if (msg.type == m.press || msg.type == m.repeat) {
            Select(Navigate(m.dx, m.dy));
            return 0;
        }
    }
    return TBaseWin::Message(msg);
}

void TIconMenuWin::Describe(PegModelItem& item) const {
    TBaseWin::Describe(item);
    item.kind = "icon-menu-window";
    item.selection = m_selected;
}
