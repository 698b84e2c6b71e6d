/*
 * Checks drawing at pixel level: shapes, bitmaps, text, clipping, redraw of invalid areas, and the
 * layout of lists and scroll bars. Most shape tests pass a lambda to Paint, which shows it in a
 * black window and redraws at once, then read the result through Px, Row or Column. Shown reads
 * the buffer behind the hardware surface instead, and the recorder tells which drawing calls were
 * made. The windows belong to the framework once added, so the tests do not delete them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PegButton.h"
#include "PegVertList.h"
#include "PegVScroll.h"
#include "TPegFixture.h"

namespace {

using Log = std::vector<std::string>;

// A thing that runs a drawing function in its Draw.
class TPaintThing : public PegThing {
public:
    template <class F>
    TPaintThing(const PegRect& r, F f) : PegThing(r), m_paint(f) {}
    // The function paints before the base class draws, so anything the base draws lies on top of
    // it.
    void Draw(const PegRect& invalid) override {
        m_paint(*this);
        PegThing::Draw(invalid);
    }
    std::function<void(PegThing&)> m_paint;
};

class ToolkitDrawTest : public TPegFixture {
protected:
    // A black full-screen window holding one painting thing over r.
    template <class F>
    TPaintThing* Paint(const PegRect& r, F f) {
        // The black background lets Row and Column treat each nonzero pixel as drawn. Update makes
        // the paint function run before Paint returns, so a test can check pixels straight away.
        auto* w = new PegWindow(PegRect(0, 0, 239, 319));
        w->SetColor(BLACK);
        auto* t = new TPaintThing(r, f);
        w->Add(t);
        Pm().AddWindow(w);
        Update();
        return t;
    }
    // The string of a row of pixels: '.' for black, '#' otherwise.
    std::string Row(int y, int x0, int x1) {
        std::string s;
        for (int x = x0; x <= x1; ++x) s += Px(x, y) == 0 ? '.' : '#';
        return s;
    }
    std::string Column(int x, int y0, int y1) {
        std::string s;
        for (int y = y0; y <= y1; ++y) s += Px(x, y) == 0 ? '.' : '#';
        return s;
    }
};

TEST_F(ToolkitDrawTest, OutlineAndLineOfWidthTwo) {
    Paint(PegRect(0, 0, 239, 319), [](PegThing& t) {
        // The outline grows inwards: columns 10, 11, 18 and 19 and rows 10, 11, 16 and 17 are
        // white, leaving red in columns 12 to 17.
        t.Rectangle(PegRect(10, 10, 19, 17), PegBrush(WHITE, RED, PegBrush::BF_FILL, 2));
        t.Line(30, 40, 35, 40, PegBrush(WHITE, 0, 0, 2));
        t.Line(50, 50, 53, 53, PegBrush(WHITE, 0, 0, 2));
    });
    EXPECT_EQ(Row(10, 9, 20), ".##########.");
    EXPECT_EQ(Row(11, 9, 20), ".##########.");
    EXPECT_EQ(Px(12, 12), PegResourceManager::kStandardColors[RED]);
    EXPECT_EQ(Px(11, 12), 0xFFFF);
    EXPECT_EQ(Px(18, 12), 0xFFFF);
    EXPECT_EQ(Px(17, 12), PegResourceManager::kStandardColors[RED]);
    EXPECT_EQ(Row(16, 9, 20), ".##########.");
    EXPECT_EQ(Row(18, 9, 20), "............");
    // Horizontal: rows 40 and 41; diagonal: a 2 x 2 pen along the way.
    EXPECT_EQ(Column(32, 39, 42), ".##.");
    EXPECT_EQ(Row(40, 29, 37), ".######..");
    // In row 52 the pen placed at (51,51) covers x 51 and 52, and the one at (52,52) covers 52 and
    // 53, so 51 to 53 are lit.
    EXPECT_EQ(Row(52, 49, 56), "..###...");
}

TEST_F(ToolkitDrawTest, CircleWithOutlineAndFill) {
    Paint(PegRect(0, 0, 239, 319), [](PegThing& t) { t.Circle(100, 100, 5, PegBrush(WHITE, GREEN, PegBrush::BF_FILL, 1)); });
    // Radius 5 reaches 5 pixels to both sides of the centre, so 95 to 105 are lit, 11 pixels in
    // all.
    EXPECT_EQ(Row(100, 94, 106), ".###########.");
    EXPECT_EQ(Px(95, 100), 0xFFFF);
    EXPECT_EQ(Px(96, 100), PegResourceManager::kStandardColors[GREEN]);
    EXPECT_EQ(Px(100, 100), PegResourceManager::kStandardColors[GREEN]);
    EXPECT_EQ(Px(105, 100), 0xFFFF);
    EXPECT_EQ(Column(100, 94, 106), ".###########.");
    EXPECT_EQ(Px(96, 96), 0);  // the corner of the box stays outside
}

TEST_F(ToolkitDrawTest, BitmapClippedAtTheScreenEdgeAndTheTransparencyKey) {
    Paint(PegRect(0, 0, 239, 319), [](PegThing& t) {
        t.Rectangle(PegRect(0, 0, 239, 319), PegBrush(16, 16, PegBrush::BF_FILL, 0));
        // The bitmap is 3 wide but only columns 238 and 239 exist. The second row must still start
        // at the fourth source pixel, which puts 0x5555 at (239,319).
        t.Bitmap(PegPoint{238, 318}, PegFramework::Resources().GetBitmap(2));
        t.Bitmap(PegPoint{10, 10}, PegFramework::Resources().GetBitmap(2));
    });
    EXPECT_EQ(Px(238, 318), 0x1111);
    EXPECT_EQ(Px(239, 318), 0x1234);  // the key leaves the background
    EXPECT_EQ(Px(239, 319), 0x5555);
    EXPECT_EQ(Px(10, 10), 0x1111);
    EXPECT_EQ(Px(11, 10), 0x1234);
    EXPECT_EQ(Px(12, 10), 0x3333);
    EXPECT_EQ(Px(12, 11), 0x6666);
}

TEST_F(ToolkitDrawTest, TiledStripFillsItsRectangleOnly) {
    // The rectangle is 5 wide and the strip 2, so the third tile is cut: x 9 shows 0x0AAA and x 10
    // stays black.
    Paint(PegRect(0, 0, 239, 319), [](PegThing& t) { t.BitmapFill(PegRect(5, 7, 9, 8), PegFramework::Resources().GetBitmap(3)); });
    for (int y = 7; y <= 8; ++y) {
        for (int x = 5; x <= 9; ++x) EXPECT_EQ(Px(x, y), (x - 5) % 2 == 0 ? 0x0AAA : 0x0BBB) << x << "," << y;
    }
    EXPECT_EQ(Px(10, 7), 0);
    EXPECT_EQ(Px(5, 9), 0);
    EXPECT_EQ(Px(4, 7), 0);
    // The whole fill is recorded as one call, not one per tile.
    ASSERT_EQ(m_rec.Bitmaps().size(), 1u);
    EXPECT_EQ(m_rec.Bitmaps()[0].bitmapId, 3u);
}

TEST_F(ToolkitDrawTest, InvalidatingOneThingDrawsWhatTouchesItAndCopiesItsRows) {
    Log log;
    auto* w = new TLogThing(PegRect(0, 0, 239, 319), "w", &log);
    auto* a = new TLogThing(PegRect(0, 30, 239, 54), "a", &log);
    auto* b = new TLogThing(PegRect(0, 60, 239, 84), "b", &log);
    auto* over = new TLogThing(PegRect(100, 40, 120, 70), "over", &log);
    // The window is in the list only to get its log flag; on its turn Add receives null, as it
    // cannot be its own child.
    for (TLogThing* t : {w, a, b, over}) {
        t->m_logDraw = true;
        w->Add(t == w ? nullptr : t);
    }
    a->SetColor(RED);
    Pm().AddWindow(w);
    Update();
    EXPECT_EQ(Screen().Shown(5, 35), PegResourceManager::kStandardColors[RED]);
    log.clear();
    m_rec.Clear();
    const auto before = Screen().Statistics();

    a->Invalidate();
    Update();
    // "over" covers rows 40 to 70 and was added after "a", so it must be drawn again on top. "b"
    // starts at row 60, below the invalid rows 30 to 54, and is left alone.
    const Log expected = {"w:draw", "a:draw", "over:draw"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Screen().LastCopied(), PegRect(0, 30, 239, 54));
    // The counters run on from the first update, hence the difference. Only the 25 rows of "a" are
    // copied, although "over" reaches further down.
    EXPECT_EQ(Screen().Statistics().pixelsCopied - before.pixelsCopied, 240u * 25u);
    for (const auto& c : m_rec.Calls()) EXPECT_TRUE(PegRect(0, 30, 239, 54).Overlaps(c.rect)) << m_rec.Describe();

    // Drawing outside a redraw goes to the screen at the next update.
    a->Rectangle(PegRect(0, 30, 3, 33), PegBrush(GREEN, GREEN, PegBrush::BF_FILL, 0));
    EXPECT_NE(Screen().Shown(1, 31), PegResourceManager::kStandardColors[GREEN]);
    Update();
    EXPECT_EQ(Screen().Shown(1, 31), PegResourceManager::kStandardColors[GREEN]);
    EXPECT_EQ(Screen().LastCopied(), PegRect(0, 30, 3, 33));
}

TEST_F(ToolkitDrawTest, TextRecordedWithFontColourAndBoxUnknownCharactersDrawABox) {
    auto* t = Paint(PegRect(0, 0, 239, 319), [](PegThing& t) {
        t.DrawText(PegPoint{20, 20}, L"AB", WHITE, 1);
        t.DrawText(PegPoint{20, 40}, L"\x4E00", WHITE, 1);
    });
    const auto* c = m_rec.FindText(L"AB");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->thing, t);
    EXPECT_EQ(c->fontId, 1u);
    EXPECT_EQ(c->colorId, static_cast<uint32_t>(WHITE));
    // The box is 7 wide, from the advances 4 and 3, and 8 high, the font's height.
    EXPECT_EQ(c->rect, PegRect(20, 20, 26, 27));
    EXPECT_EQ(PegThing::TextWidth(L"AB", 1), 7);
    EXPECT_EQ(PegThing::TextHeight(1), 8);
    EXPECT_EQ(Column(20, 19, 28), "..######..");  // 'A' rows 1-6
    EXPECT_EQ(Row(25, 20, 27), "###..##.");       // 'B' one pixel right of its cell
    // The box: top at row 42, bottom at the baseline (row 45), width 5.
    EXPECT_EQ(Row(42, 20, 25), ".###..");
    EXPECT_EQ(Row(44, 20, 25), ".#.#..");
    EXPECT_EQ(Row(45, 20, 25), ".###..");
}

TEST_F(ToolkitDrawTest, BadInputNeverCrashes) {
    Paint(PegRect(0, 0, 239, 319), [](PegThing& t) {
        t.Rectangle(PegRect(0, 0, 10, 10), PegBrush(999, 999, PegBrush::BF_FILL, 1));  // unknown colours
        t.Bitmap(PegPoint{0, 0}, PegFramework::Resources().GetBitmap(77));           // unknown bitmap
        t.Bitmap(PegPoint{0, 0}, nullptr);
        t.DrawText(PegPoint{0, 0}, L"A", WHITE, 99);  // unknown font
        t.Line(-100000, -100000, 100000, 100000, PegBrush(WHITE, 0, 0, 2));
        // The ends lie 4000000000 apart, more than a 32-bit int can hold, so the line's length
        // cannot be computed in that type.
        t.Line(-2000000000, 5, 2000000000, 5, PegBrush(WHITE, 0, 0, 1));
        t.Rectangle(PegRect(-100000, 300, 100000, 400000), PegBrush(WHITE, WHITE, PegBrush::BF_FILL, 3));
        t.Circle(-50000, -50000, 3, PegBrush(WHITE, WHITE, PegBrush::BF_FILL, 1));
        t.Bitmap(PegPoint{-100000, 100000}, PegFramework::Resources().GetBitmap(2));
        t.DrawText(PegPoint{-1000000, 1000000}, L"AB", WHITE, 1);
    });
    EXPECT_EQ(Px(0, 0), 0xFFFF);  // the diagonal passes the corner
    EXPECT_EQ(Px(5, 5), 0xFFFF);
    // Lit by the two-pixel pen of the diagonal at (5,5); the horizontal line covers row 5 only.
    EXPECT_EQ(Px(5, 6), 0xFFFF);
    EXPECT_EQ(Px(20, 5), 0xFFFF);
    EXPECT_EQ(Px(239, 319), 0xFFFF);
    // The outline of the rectangle with unknown colours runs through this pixel, which stays
    // black.
    EXPECT_EQ(Px(3, 0), 0);
    // Bitmap 2 exists, but its position is far off the screen, so it leaves no record either. The
    // same holds for the last text.
    for (const auto& c : m_rec.Calls()) EXPECT_NE(c.kind, PegDrawRecorder::DRAW_BITMAP);
    EXPECT_EQ(m_rec.Texts().size(), 0u);
}

TEST_F(ToolkitDrawTest, ListScrollsTheSelectedItemIntoViewAndScrollBarFollows) {
    auto* w = new PegWindow(PegRect(0, 0, 239, 319));
    auto* list = new PegVertList(PegRect(0, 25, 232, 124));  // four 25-pixel rows
    for (int i = 0; i < 6; ++i) list->Add(new PegButton(PegRect(0, 0, 232, 24), static_cast<uint16_t>(i)));
    auto* bar = new PegVScroll(PegRect(233, 25, 239, 124));
    w->Add(list);
    w->Add(bar);
    Pm().AddWindow(w);
    Update();
    EXPECT_EQ(list->VisibleCount(), 4);
    list->SetSelected(5);
    // Item 5 becomes the last of four visible rows, so the top is 5 - 4 + 1 = 2 and the item sits
    // at 25 + 3 * 25 = 100.
    EXPECT_EQ(list->TopIndex(), 2);
    EXPECT_EQ(list->Item(5)->Rect(), PegRect(0, 100, 232, 124));
    EXPECT_TRUE(static_cast<PegButton*>(list->Item(5))->IsSelected());
    list->SetSelected(1);
    // Item 1 lies above the top index 2, so the list scrolls back just far enough to make it the
    // first row.
    EXPECT_EQ(list->TopIndex(), 1);
    EXPECT_FALSE(static_cast<PegButton*>(list->Item(5))->IsSelected());
    bar->SetScrollValues(0, 5, list->TopIndex(), 4);
    const PegRect thumb = bar->ThumbRect();
    EXPECT_GT(thumb.top, 27);
    EXPECT_LT(thumb.bottom, 123);
    bar->SetCurrent(9);
    // The value is limited to the last full page: 5 - 4 + 1 = 2.
    EXPECT_EQ(bar->Current(), 2);
    ASSERT_EQ(bar->Children().size(), 1u);
    EXPECT_EQ(bar->Children()[0]->Rect(), bar->ThumbRect());
}

TEST_F(ToolkitDrawTest, NonClientScrollBarSitsRightOfItsParentsClient) {
    auto* w = new PegWindow(PegRect(10, 10, 109, 109), PegThing::FF_THIN);
    PegVScroll* bar = w->CreateVScroll();
    w->Add(bar);
    Pm().AddWindow(w);
    // The thin frame leaves a client area of 11 to 108. The bar starts one pixel right of it and
    // is 7 wide, so it extends past the window's own edge at 109.
    EXPECT_EQ(bar->Rect(), PegRect(109, 11, 115, 108));
    w->Resize(PegRect(10, 10, 59, 109));
    EXPECT_EQ(bar->Rect(), PegRect(59, 11, 65, 108));
}

}  // namespace

namespace {

TEST_F(ToolkitDrawTest, SeparateInvalidAreasStayApartTouchingOnesJoinAndAFifthJoinsTheNearest) {
    // Finishes the first full redraw, so that the areas below start from an empty list.
    Paint(PegRect(0, 0, 239, 319), [](PegThing&) {});
    L16Screen& s = Screen();
    s.Invalidate(PegRect(0, 0, 9, 9));
    s.Invalidate(PegRect(0, 100, 9, 109));
    s.Invalidate(PegRect(10, 0, 19, 9));  // touches the first
    // A joined area moves to the end of the list, which is why the one at y 100 now comes first.
    EXPECT_EQ(s.InvalidAreas(), (std::vector<PegRect>{PegRect(0, 100, 9, 109), PegRect(0, 0, 19, 9)}));
    s.Invalidate(PegRect(200, 200, 209, 209));
    s.Invalidate(PegRect(200, 300, 209, 309));
    s.Invalidate(PegRect(0, 120, 9, 129));  // a fifth: joins the area at y 100
    ASSERT_EQ(s.InvalidAreas().size(), L16Screen::kMaxAreas);
    // The join takes the bounding box, so rows 110 to 119 are included though nobody invalidated
    // them.
    EXPECT_EQ(s.InvalidAreas().back(), PegRect(0, 100, 9, 129));
    EXPECT_EQ(s.InvalidRect(), PegRect(0, 0, 209, 309));
    const auto before = s.Statistics();
    Update();
    // The areas are copied one by one: 20 x 10, 10 x 30 and twice 10 x 10. The box around them all
    // would be 210 x 310 pixels.
    EXPECT_EQ(s.Statistics().pixelsCopied - before.pixelsCopied, 200u + 300u + 100u + 100u);
    EXPECT_TRUE(s.InvalidAreas().empty());
}

}  // namespace
