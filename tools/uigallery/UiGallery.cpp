// ui-gallery OUTDIR: writes the gallery pages (PNG) of the user interface's
// text styles, bitmaps with id and name, every glyph of the six fonts and
// the drawing primitives, and each spinner on its spin line.
#include <cstdio>
#include <string>
#include <vector>

#include "Default_Theme.h"
#include "L16Screen.h"
#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "TGalleryPage.h"
#include "TDateSpinner.h"
#include "TFixedPointEdit.h"
#include "TIconText.h"
#include "TIconMenuWin.h"
#include "TInputEntry.h"
#include "TLanguageManager.h"
#include "TMenuIcon.h"
#include "TMinutesSpinner.h"
#include "TNumericSpinner.h"
#include "TSelectButton.h"
#include "TSelectList.h"
#include "TSpinChannel.h"
#include "TTextSpinner.h"
#include "TTimeSpinner.h"
#include "TVScroll.h"
#include "UiTools.h"

namespace {

// The page holds two columns of 240 pixels. Styles, Layouts and Lists put their right column at x
// 240 as a plain number, so a new width has to be carried over to them.
constexpr int kPageW = 480;
constexpr int kPageH = 640;
constexpr uint32_t kCaptionFont = Default_Theme_Fr08R;

// Widens byte by byte, which gives the right text for ASCII only: a UTF-8 sequence would come out
// as one wrong character per byte.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

void Caption(PegThing& t, int x, int y, const std::string& s, uint32_t color = 99) {
    const std::wstring w = Wide(s);
    t.DrawText(PegPoint{x, y}, w.c_str(), color, kCaptionFont);
}

void Styles(PegThing& t) {
    for (unsigned s = 0; s < TEXT_STYLE_COUNT; ++s) {
        // 22 rows of 29 pixels take 638 of the 640. Style 23 goes to column 1, row 1, the
        // rectangle from 240, 29 to 479, 57; from style 44 on, the rows would land on the right
        // column again.
        const int col = s < 22 ? 0 : 1, row = static_cast<int>(s % 22);
        const PegRect r(col * 240, row * 29, col * 240 + 239, row * 29 + 28);
        const TIconText text(&t, static_cast<TextStyleT>(s));
        // Text in white (100) would vanish on a light row, so it gets the dark bar colour 106, and
        // its number turns white too. The other rows alternate between 110 and 100 to stay apart.
        const uint32_t band = text.ColorID() == 100 ? 106 : (s % 2 ? 110 : 100);
        t.Rectangle(r, PegBrush(band, band, PegBrush::BF_FILL, 0));
        Caption(t, r.left + 2, r.top + 1, std::to_string(s), text.ColorID() == 100 ? 100 : 99);
        text.Draw(PegRect(r.left + 14, r.top, r.right, r.bottom), TString(L"Ab\u00c9\u00df 12.5 \u2602\u2600"));
    }
}

// Lays the bitmaps out in rows; returns the index after the last one placed.
size_t Bitmaps(PegThing& t, size_t first) {
    // x and y are the corner of the next bitmap; rowH is the tallest cell of the current row,
    // which is how far y moves once the row is full.
    int x = 4, y = 4, rowH = 0;
    size_t i = first;
    for (; Default_Theme_BitmapTable[i].bitmap != nullptr; ++i) {
        const PegBitmap* b = Default_Theme_BitmapTable[i].bitmap;
        const uint32_t id = Default_Theme_BitmapTable[i].id;
        const std::string label = std::to_string(id) + " " + Default_Theme_BitmapName(id);
        const std::wstring wl = Wide(label);
        // A cell is as wide as the wider of bitmap and caption, plus a gap of 8. The 16 pixels
        // added to the height hold the caption.
        const int w = std::max<int>(b->width, PegThing::TextWidth(wl.c_str(), kCaptionFont)) + 8;
        const int h = b->height + 16;
        // A cell wider than the page is still placed: at the start of a row x is already 4 and
        // rowH is 0, so the wrap changes nothing.
        if (x + w > kPageW) {
            x = 4;
            y += rowH;
            rowH = 0;
        }
        // i stays on the bitmap that did not fit, so the next page begins with it. One taller than
        // 620 pixels fits on no page: first then comes back unchanged, which main takes as its
        // sign to stop.
        if (y + h > kPageH) break;
        // A checked background shows the transparency key at work.
        t.Rectangle(PegRect(x, y, x + b->width - 1, y + b->height - 1), PegBrush(108, 104, PegBrush::BF_FILL, 0));
        t.Rectangle(PegRect(x, y, x + b->width / 2, y + b->height / 2), PegBrush(108, 108, PegBrush::BF_FILL, 0));
        t.Bitmap(PegPoint{x, y}, b);
        Caption(t, x, y + b->height + 1, label);
        x += w;
        rowH = std::max(rowH, h);
    }
    return i;
}

void Glyphs(PegThing& t, uint32_t fontId) {
    const PegFont* f = PegFramework::Resources().GetFont(fontId);
    // An id without a font leaves the page without captions or glyphs but is no failure: the
    // picture is still written.
    if (f == nullptr) return;
    Caption(t, 4, 2, std::string("font ") + std::to_string(fontId) + " " + f->name + " ascent " + std::to_string(f->ascent) +
                         " descent " + std::to_string(f->descent) + " height " + std::to_string(f->height));
    // Cells are squares sized by the font's height, not by each glyph's advance, so the glyphs
    // line up in columns. A font 20 high gives cells of 28, 17 to a row: 4 + 17 * 28 is exactly
    // 480.
    const int cell = f->height + 8;
    int x = 4, y = 20;
    for (uint16_t i = 0; i < f->glyphCount; ++i) {
        if (x + cell > kPageW) {
            x = 4;
            y += cell;
        }
        const wchar_t c[2] = {static_cast<wchar_t>(f->glyphs[i].code), 0};
        // Rectangles include their right and bottom edges, hence the - 1. The patch is one advance
        // wide, so a glyph that reaches past its advance can be seen to do so.
        t.Rectangle(PegRect(x, y, x + f->glyphs[i].advance - 1, y + f->height - 1), PegBrush(110, 110, PegBrush::BF_FILL, 0));
        t.DrawText(PegPoint{x, y}, c, 99, fontId);
        x += cell;
    }
    y += cell + 10;
    const TString sample(L"Unknown \u4e00 draws a box");
    t.DrawText(PegPoint{4, y}, sample, 99, fontId);
}

void Primitives(PegThing& t) {
    Caption(t, 4, 2, "rectangles: outline 1 and 2, filled");
    t.Rectangle(PegRect(4, 16, 63, 55), PegBrush(99, 100, PegBrush::BF_NONE, 1));
    t.Rectangle(PegRect(70, 16, 129, 55), PegBrush(99, 109, PegBrush::BF_FILL, 2));
    t.Rectangle(PegRect(136, 16, 195, 55), PegBrush(101, 101, PegBrush::BF_FILL, 0));
    Caption(t, 4, 62, "lines: width 1 and 2");
    // The starts are 4 pixels apart and the ends 12, which makes a fan: the first line rises from
    // y 80 to 76, the last falls from 96 to 124. Both directions and several slopes are covered.
    for (int i = 0; i < 5; ++i) t.Line(4, 80 + i * 4, 120, 76 + i * 12, PegBrush(99, 0, 0, 1));
    for (int i = 0; i < 5; ++i) t.Line(140, 80 + i * 4, 256, 76 + i * 12, PegBrush(103, 0, 0, 2));
    Caption(t, 4, 140, "circles; rounded rectangles (radius 5, radius too large)");
    t.Circle(30, 180, 20, PegBrush(99, 102, PegBrush::BF_FILL, 1));
    t.Circle(80, 180, 20, PegBrush(101, 0, PegBrush::BF_NONE, 2));
    RoundedRect(&t, PegRect(120, 160, 239, 199), PegBrush(99, 108, PegBrush::BF_FILL, 1), 5, 1);
    // The box is 51 by 40 pixels, so a radius of 100 is far more than half of either side.
    RoundedRect(&t, PegRect(250, 160, 300, 199), PegBrush(99, 108, PegBrush::BF_FILL, 2), 100, 1);
    Caption(t, 4, 210, "tiles: title bar 73, progress bar 120 / 121");
    t.BitmapFill(PegRect(4, 224, 243, 249), PegFramework::Resources().GetBitmap(73));
    t.BitmapFill(PegRect(4, 256, 243, 285), PegFramework::Resources().GetBitmap(120));
    // Tile 121 lies over tile 120, 2 pixels inside its edge, and ends at x 150 of 243: a bar that
    // is partly filled.
    t.BitmapFill(PegRect(6, 258, 150, 283), PegFramework::Resources().GetBitmap(121));
    Caption(t, 4, 292, "a bitmap clipped at the page edge; text that does not fit (false)");
    t.Bitmap(PegPoint{kPageW - 20, 300}, PegFramework::Resources().GetBitmap(113));
    const bool fits = TIconText::Draw(&t, static_cast<TextStyleT>(1), PegRect(4, 340, 123, 369), TString(L"Much too long a text"));
    Caption(t, 4, 372, fits ? "fitted" : "Draw returned false");
    Caption(t, 4, 392, "the selection box with icons on it");
    RoundedRect(&t, PegRect(4, 406, 239, 430), PegBrush(108, 108, PegBrush::BF_FILL, 1), 5, 0);
    int x = 10;
    // Seven icons 24 pixels apart start at x 10 to 154, which keeps them left of the text that
    // begins at 180.
    for (uint32_t id : {83u, 84u, 131u, 132u, 66u, 117u, 108u}) {
        t.Bitmap(PegPoint{x, 410}, PegFramework::Resources().GetBitmap(id));
        x += 24;
    }
    TIconText::Draw(&t, static_cast<TextStyleT>(13), PegRect(180, 406, 239, 430), TString(L"Select"));
}

// Every item layout in its three looks (normal, selected, disabled), in two
// columns, from layout first on; returns the layout after the last placed.
unsigned Layouts(PegThing& page, std::vector<TSelectButton*>& items, unsigned first) {
    // Each layout appends exactly three buttons to items, in the order of the looks, and
    // LayoutCaptions counts on that. The buttons stay on the page until the caller removes and
    // deletes them.
    int x = 0, y = 0;
    unsigned type = first;
    for (; type < SELECT_BUTTON_TYPE_COUNT; ++type) {
        const auto t = static_cast<SelectButtonTypeT>(type);
        const int h = TSelectButton::LayoutHeight(t);
        // A block is a caption strip of 12 pixels and three looks. With h 30 it takes 102, so six
        // fill a column (612 of 640) and the seventh opens the right one. There it goes in without
        // a second test, so a call places at least one layout whenever first is below the count.
        if (y + 12 + 3 * h > kPageH) {
            if (x > 0) break;
            x = 240;
            y = 0;
        }
        y += 12;
        for (int look = 0; look < 3; ++look) {
            TSelectButton* b = TSelectButton::Make(t, {TString(L"Label"), TString(L"12.5"), TString(L"Left"),
                                                       TString(L"3.0"), TString(L"Row 3"), TString(L"4 ft")});
            b->Enabled(look == 2 ? 0 : 1);
            b->Checked(look == 1 ? 1 : 0);
            b->Resize(PegRect(x, y, x + 239, y + h - 1));
            page.Add(b);
            b->SetSelected(look == 1);
            items.push_back(b);
            y += h;
        }
    }
    return type;
}

void LayoutCaptions(PegThing& t, const std::vector<TSelectButton*>& items) {
    // The step of 3 picks the first button of each layout. The caption goes 11 pixels above it,
    // into the 12-pixel strip that Layouts left free.
    for (size_t i = 0; i < items.size(); i += 3) {
        const PegRect& r = items[i]->Rect();
        Caption(t, r.left + 2, r.top - 11, "layout " + std::to_string(items[i]->ButtonType()) +
                                               ": normal, selected, disabled");
    }
}

// A long list with its bar (left, top) and icon grids of 3, 8 and 12 on the
// window colour of the main menu; the things are added to the page.
void Lists(PegThing& page, std::vector<PegThing*>& things) {
    auto* list = new TSelectList(PegRect(0, 0, 239 - TVScroll::VSCROLL_WIDTH, 319));
    for (int i = 0; i < 30; ++i) {
        TString label(L"Channel ");
        label << TString(static_cast<long>(i + 1), 1);
        list->AddButton(TSelectButton::ListMenuItem(label, TString(static_cast<float>(i) * 1.5f, 1)), static_cast<unsigned long>(i));
    }
    auto* bar = new TVScroll(PegRect(240 - TVScroll::VSCROLL_WIDTH, 0, 239, 319));
    page.Add(list);
    page.Add(bar);
    // The bar's count, visible rows and position are set by hand here. Its top index has to agree
    // with the list's, or the picture shows a bar that does not belong to the rows beside it.
    bar->NItems(30);
    bar->NVisible(12);
    bar->TopIx(5);
    list->SetTopIndex(5);
    // With 5 as the top row, item 7 is the third row shown, so the selection is in the picture.
    list->SetSelected(7);
    things.push_back(list);
    things.push_back(bar);
    static const IconItemStruct kIcons[8] = {{113, 3}, {144, 813}, {137, 814}, {99, 7},
                                             {81, 6},  {93, 5},    {95, 4},    {133, 9}};
    // The grids take the quarters that the list leaves free: 3 icons below it from y 330, 8 at the
    // top right and 12 at the bottom right.
    const struct {
        int count, left, top;
    } grids[] = {{3, 0, 330}, {8, 240, 0}, {12, 240, 330}};
    for (const auto& g : grids) {
        auto* back = new PegWindow(PegRect(g.left, g.top, g.left + 239, g.top + 4 * TMenuIcon::kRowStep));
        back->SetColor(104);
        page.Add(back);
        for (int i = 0; i < g.count; ++i) {
            // There are 8 icon entries, so in the grid of 12 the icons 8 to 11 repeat the first
            // four.
            auto* icon = new TMenuIcon(TMenuIcon::CellRect(g.count, i, g.left, g.top + 1), kIcons[i % 8].bitmapId,
                                       static_cast<ELngMess>(kIcons[i % 8].textId));
            icon->Selected(i == 1 ? 1 : 0);
            back->Add(icon);
        }
        // Only the back window is listed. Its icons were added to it, not to the page, so main
        // reaches them just through the back.
        things.push_back(back);
    }
}

}  // namespace

// Counted up by Q_onAssert and read at the end of main, where anything but 0 makes the run fail.
int assertionsG = 0;

L16Screen* CreatePegScreen(const PegRect& rect) {
    return new L16Screen(rect);
}

namespace {

// Each spinner on a spin line as its edit window places it, on the editor
// colour, with the active field and, for the 16-field name shown 8 at a
// time, both scroll marks. (The windows themselves need the program's
// instances, which this tool does not build.)
bool Spinners(TGalleryPage* page, const std::string& dir) {
    // These lists are passed without a count, so the closing 0 entry has to stay last when an id
    // is added.
    static const ELngMess feet[] = {ELngMess(121), ELngMess(0)};
    static const ELngMess formats[] = {ELngMess(501), ELngMess(502), ELngMess(503), ELngMess(504),
                                       ELngMess(505), ELngMess(506), ELngMess(0)};
    struct Row {
        const char* caption;
        TSpinner* spinner;
        unsigned short shown;
        int rights;  // cursor moves right after the start
    };
    // Made before the rows because two of them need it: it has a row of its own, and the date
    // spinner is linked to it.
    auto* format = new TTextSpinner(formats, 3, ELngMess(0));
    TTimeDate now(0, 15, 0, JANUARY, 31, 2024, SUNDAY);
    const Row rows[] = {
        {"numeric -10.00 to 1300.00 ft", new TNumericSpinner(new TFixedPointEdit(12.5f, -10.0f, 1300.0f, 2, TString(L"ft")),
                                                              SPINNER_UNITS_LABEL, feet, nullptr, nullptr, nullptr),
         0, 0},
        {"integer 0 to 100", new TNumericSpinner(0, 100, 12, 1, 3, SPINNER_UNITS_NONE, nullptr, nullptr, nullptr), 0, 1},
        {"format choice", format, 0, 0},
        {"date linked to the format", new TDateSpinner(now, format), 0, 1},
        {"time 12 h", new TTimeSpinner(now, MMDDYY_12H), 0, 2},
        {"duration 0 to 1440 min", new TMinutesSpinner(90, 0, 1440), 0, 1},
        {"name, 16 fields shown 6", new TTextSpinner(TString(L"River gauge 7"), 16), 6, 9},
    };
    std::vector<TInputEntry*> lines;
    std::vector<TSpinChannel*> channels;
    int y = 30;
    for (const Row& r : rows) {
        // Lines start at y 30 and follow every 80 pixels. The paint function below starts its
        // captions at 5 with the same step, so each stands 25 pixels above its line; the two steps
        // must change together.
        auto* line = new TInputEntry(PegRect(10, y, 229, y + 30), 1, 0);
        line->SpinSpacing(6);
        page->Add(line);
        line->Spinner(r.spinner, r.shown);
        auto* channel = new TSpinChannel(0);
        channel->Add(r.spinner);
        // In the name row, nine moves from field 0 reach field 9. A run of 6 fields that holds it
        // starts at 4 or later and ends at 14 or earlier, so some of the 16 stay hidden on both
        // sides.
        for (int i = 0; i < r.rights; ++i) channel->Right();
        lines.push_back(line);
        channels.push_back(channel);
        y += 80;
    }
    page->SetColor(Default_Theme_EDITOR_Color);
    const bool ok = page->Save(dir + "/spinners.png", [&](PegThing& t) {
        int cy = 5;
        for (const Row& r : rows) {
            Caption(t, 10, cy, r.caption);
            cy += 80;
        }
    });
    // The clean-up runs whether or not the save worked. The page then gets back the white that its
    // constructor gave it.
    for (TInputEntry* line : lines) delete page->Remove(line);
    for (TSpinChannel* c : channels) delete c;
    page->SetColor(Default_Theme_WHITE_Color);
    return ok;
}

}  // namespace

// The durations' texts come with the clock's code, whose links the gallery
// never uses.
void ZpkOnUnwiredLink(const char* name) { std::fprintf(stderr, "unwired link %s\n", name); }

// Reports and counts, then returns, so one failed assertion does not end the run and later ones
// are reported too.
void Q_onAssert(char const* module, int line) {
    std::fprintf(stderr, "assertion %s %d\n", module, line);
    ++assertionsG;
}

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // Fonts, bitmaps and colours are looked up by id, so the table is installed before the first
    // window is made or drawn.
    PegFramework::Resources().Install(&Default_Theme_ResourceTable);
    lngMgrG.Init();  // the icons' captions
    if (!PegFramework::Create(PegRect(0, 0, kPageW - 1, kPageH - 1))) return 1;
    auto* page = new TGalleryPage(PegRect(0, 0, kPageW - 1, kPageH - 1));
    PegFramework::Presentation()->AddWindow(page);
    // ok links the steps: after the first page that cannot be written the later ones are skipped,
    // but control still reaches Destroy and the error message. The exit code is 2 for wrong usage,
    // 1 for a failure and 0 for success.
    bool ok = page->Save(dir + "/styles.png", Styles);
    ok = ok && page->Save(dir + "/primitives.png", Primitives);
    size_t next = 0;
    for (int n = 1; ok && Default_Theme_BitmapTable[next].bitmap != nullptr; ++n) {
        // Bitmaps runs inside Save and hands its result back through after. It starts equal to
        // next, so if nothing is placed the loop ends below instead of writing the same page for
        // ever.
        size_t after = next;
        ok = page->Save(dir + "/bitmaps-" + std::to_string(n) + ".png", [&](PegThing& t) { after = Bitmaps(t, next); });
        if (after == next) break;
        next = after;
    }
    // This counts through the font ids, 32 to 37, and so relies on their being consecutive with
    // Default_Theme_Fr08R the lowest and Default_Theme_Fr10B the highest.
    for (uint32_t id = Default_Theme_Fr08R; ok && id <= Default_Theme_Fr10B; ++id) {
        ok = page->Save(dir + "/glyphs-" + std::to_string(id) + ".png", [&](PegThing& t) { Glyphs(t, id); });
    }
    unsigned layout = 0;
    for (int n = 1; ok && layout < SELECT_BUTTON_TYPE_COUNT; ++n) {
        std::vector<TSelectButton*> items;
        const unsigned next = Layouts(*page, items, layout);
        ok = page->Save(dir + "/layouts-" + std::to_string(n) + ".png", [&](PegThing& t) { LayoutCaptions(t, items); });
        // The buttons go even after a failed save, and before the next round, which puts its own
        // buttons in the same places.
        for (TSelectButton* b : items) delete page->Remove(b);
        if (next == layout) break;
        layout = next;
    }
    if (ok) {
        std::vector<PegThing*> things;
        Lists(*page, things);
        // What this page shows was added to it as things, so the paint function has nothing left
        // to draw.
        ok = page->Save(dir + "/lists.png", [](PegThing&) {});
        for (PegThing* t : things) delete page->Remove(t);
    }
    lngMgrG.Init();
    lngMgrG.LanguageIx(0);
    ok = ok && Spinners(page, dir);
    // Destroy comes before the count is checked, so an assertion that fails during the shutdown
    // also fails the run.
    PegFramework::Destroy();
    if (assertionsG != 0) {
        std::fprintf(stderr, "%d assertions while drawing the pages\n", assertionsG);
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write the pages to %s\n", dir.c_str());
        return 1;
    }
    std::printf("gallery written to %s\n", dir.c_str());
    return 0;
}
