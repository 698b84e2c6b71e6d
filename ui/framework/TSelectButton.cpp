/*
 * Draws and builds the rows and tiles of a list window: one class covers 35 layouts, chosen by a
 * type number. A factory calls Make, which takes height and initial enabled mark from m_layouts
 * and stores the texts in the order the layout's draw method reads them. Draw paints the
 * background, then jumps through m_drawFuncPtr to that method. Setters change a text or mark and
 * ask for a redraw, while Describe reports the same state as data. Text positions are the contract
 * between factories, setters and draw methods, so a change of order has to be made in all three.
 */
#include "TSelectButton.h"

#include <algorithm>
#include <string>

#include "Default_Theme.h"
#include "PegFramework.h"
#include "PegModelDump.h"
#include "UiTools.h"

namespace {

// The column tables and the tile rows, which end 230 px from the left edge, are laid out for this
// width, so it can't be changed alone.
constexpr int kWidth = 240;
constexpr short kRadius = 5;
constexpr u32 kHeaderOutline = 8;  // the toolkit's own colour
constexpr u32 kSelectedArrow = 89;
// Used both to place the large icon and to work out where its rows begin; the two must agree or
// the texts run into the picture.
constexpr int kLowIconLeft = 3;
// The least height of a tile row; DrawStatusTile makes a row taller when its font needs more.
constexpr int kTileRowPitch = 18;

// Styles are kept as plain numbers so that tables and conditional expressions can hold them; they
// become TextStyleT only at the drawing call.
TextStyleT S(u32 style) { return static_cast<TextStyleT>(style); }

// Style of the normal and the disabled look.
struct Looks {
    // Inside the members of TSelectButton the name Looks finds the method Looks(), so this struct
    // is reached only through the Column tables.
    u32 normal, disabled;
};

// The columns of the sample-history rows: x range and looks per text.
struct Column {
    // Offsets from the item's left edge, not screen positions; DrawColumns adds r.left to both.
    int left, right;
    Looks style;
};
// Column i shows text i, so the order here is the order of the factory's arguments. The last
// column has its own pair of styles.
const Column kMissedColumns[] = {
    {6, 60, {9, 7}}, {70, 135, {9, 7}}, {145, 185, {9, 7}}, {195, 235, {3, 8}}};
const Column kHistoryColumns[] = {{6, 80, {3, 8}}, {90, 150, {3, 8}}, {180, 230, {3, 8}}};
const Column kWarningColumns[] = {{6, 80, {9, 7}}, {90, 150, {9, 7}}, {180, 230, {9, 7}}};

}  // namespace

// Height, enabled at creation, three bitmaps and flags of each layout. The
// bitmaps mean: bitmap-label form checked / unchecked (or normal, disabled,
// selected when framed); two-line items normal, disabled, selected; tiles
// background, background when selected, icon.
struct TSelectButton::LayoutT {
    // FRAMED draws an outline and has a bitmap of its own for the selected look. BY_CHECK picks
    // the bitmap from the checked mark instead of the enabled mark. FIXED_TILE sets the second and
    // third rows in other text styles. FOUR_ROWS adds a fourth label and value. LOW_ICON places
    // the icon lower and moves the rows to clear its width.
    enum FlagT : u8 { FRAMED = 1, BY_CHECK = 2, FIXED_TILE = 4, FOUR_ROWS = 8, LOW_ICON = 16 };
    u16 height;
    u8 enabled;
    u32 bitmap[3];
    u8 flags;
};

// Indexed by the type number, so the entries must stay in the order of SelectButtonTypeT. A new
// type needs an entry here and in m_drawFuncPtr: an entry left out at the end would be filled with
// zeros and give an item of height 0.
const TSelectButton::LayoutT TSelectButton::m_layouts[SELECT_BUTTON_TYPE_COUNT] = {
    {25, 1, {0, 0, 0}, 0},                        // 0 list menu
    {24, 0, {0, 0, 0}, 0},                        // 1 line header
    {24, 1, {0, 0, 0}, 0},                        // 2 event log
    {24, 1, {0, 0, 0}, 0},                        // 3 alarm log
    {49, 1, {0, 0, 0}, 0},                        // 4 alarm list
    {24, 1, {0, 0, 0}, 0},                        // 5 measure data
    {25, 1, {0, 0, 0}, 0},                        // 6 data log
    {55, 1, {0, 0, 0}, 0},                        // 7 two-line value
    {54, 1, {66, 67, 68}, 0},                     // 8 two-line arrow
    {49, 1, {117, 118, 119}, 0},                  // 9 two-line plus
    {25, 1, {84, 83, 0}, LayoutT::BY_CHECK},      // 10 check box
    {25, 1, {132, 131, 0}, LayoutT::BY_CHECK},    // 11 radio
    {25, 1, {66, 67, 68}, LayoutT::FRAMED},       // 12 arrow
    {25, 1, {117, 118, 119}, LayoutT::FRAMED},    // 13 plus
    {25, 1, {108, 109, 110}, LayoutT::FRAMED},    // 14 minus
    {25, 1, {0, 0, 0}, 0},                        // 15 disclosure
    {61, 1, {138, 139, 113}, 0},                  // 16 data-log tile
    {61, 1, {138, 139, 64}, 0},                   // 17 alarm tile
    {122, 1, {158, 157, 159}, LayoutT::LOW_ICON}, // 18 alarm tile, large
    {61, 1, {138, 138, 142}, LayoutT::FIXED_TILE},  // 19 totalizer
    {61, 1, {138, 139, 142}, 0},                    // 20 totalizer, main menu
    {61, 1, {138, 139, 133}, LayoutT::FOUR_ROWS},   // 21 controller
    {25, 1, {0, 0, 0}, 0},                          // 22 diagnostic heading
    {25, 1, {0, 0, 0}, 0},                          // 23 diagnostic row
    // 24 px, not 25: a page of ten alarms fits under its heading (ten rows
    // of 25 would take 250 of the 245 px the heading leaves).
    {24, 1, {0, 0, 0}, 0},                          // 24 status diagnostic row
    {24, 1, {0, 0, 0}, 0},                          // 25 sample missed
    {24, 1, {0, 0, 0}, 0},                          // 26 sample
    {24, 1, {0, 0, 0}, 0},                          // 27 sample warning
    {60, 1, {0, 0, 0}, 0},                          // 28 flow menu
    {61, 1, {138, 138, 165}, LayoutT::FIXED_TILE},  // 29 totalizer, I/O
    {61, 1, {138, 138, 169}, LayoutT::FIXED_TILE},  // 30 totalizer, RT5200
    {61, 1, {138, 138, 166}, LayoutT::FIXED_TILE},  // 31 totalizer, Kir-Van
    {61, 1, {138, 138, 176}, LayoutT::FIXED_TILE},  // 32 totalizer, Kir-Vuko
    {61, 1, {138, 138, 168}, LayoutT::FIXED_TILE},  // 33 totalizer, RT5100
    {61, 1, {138, 138, 167}, LayoutT::FIXED_TILE},  // 34 totalizer, RT5300
};

// Runs parallel to m_layouts, in the same order. Several types share a method, which then reads
// m_type or the layout's flags to tell them apart. An entry left out at the end would be a null
// member pointer, and Draw calls through it without a test.
const TSelectButton::DrawFuncT TSelectButton::m_drawFuncPtr[SELECT_BUTTON_TYPE_COUNT] = {
    &TSelectButton::DrawListMenu,      &TSelectButton::DrawLineHeader,        &TSelectButton::DrawEventLog,
    &TSelectButton::DrawAlarmLog,      &TSelectButton::DrawAlarmList,         &TSelectButton::DrawMeasureData,
    &TSelectButton::DrawDataLog,       &TSelectButton::DrawTwoLineValue,      &TSelectButton::DrawTwoLineBitmap,
    &TSelectButton::DrawTwoLineBitmap, &TSelectButton::DrawBitmapLabel,       &TSelectButton::DrawBitmapLabel,
    &TSelectButton::DrawBitmapLabel,   &TSelectButton::DrawBitmapLabel,       &TSelectButton::DrawBitmapLabel,
    &TSelectButton::DrawDisclosure,    &TSelectButton::DrawStatusTile,        &TSelectButton::DrawStatusTile,
    &TSelectButton::DrawStatusTile,    &TSelectButton::DrawStatusTile,        &TSelectButton::DrawStatusTile,
    &TSelectButton::DrawStatusTile,    &TSelectButton::DrawDiagnosticHeading, &TSelectButton::DrawDiagnostic,
    &TSelectButton::DrawDiagnostic,    &TSelectButton::DrawColumns,           &TSelectButton::DrawColumns,
    &TSelectButton::DrawColumns,       &TSelectButton::DrawFlowMenu,          &TSelectButton::DrawStatusTile,
    &TSelectButton::DrawStatusTile,    &TSelectButton::DrawStatusTile,        &TSelectButton::DrawStatusTile,
    &TSelectButton::DrawStatusTile,    &TSelectButton::DrawStatusTile,
};

// A rectangle includes its last pixel, hence the minus one: height 25 gives rows 0 to 24. The type
// is forced into range here because Draw uses it as an index unchecked. The height is the caller's
// and isn't compared with the table; Make passes the matching one.
TSelectButton::TSelectButton(SelectButtonTypeT type, int height)
    : PegButton(PegRect(0, 0, kWidth - 1, height - 1)),
      m_type(type < SELECT_BUTTON_TYPE_COUNT ? type : LIST_MENU_ITEM),
      m_enabled(1),
      m_checked(0),
      m_tag(0),
      m_disableRightPrompt(0),
      m_emphasis(0) {
    SetColor(Default_Theme_WHITE_Color);
}

// The strings were allocated with new in Make and SetText and handed to m_texts, so they are given
// up through that list.
TSelectButton::~TSelectButton() { m_texts.Clear(); }

// An unknown type gives 0 here, whereas Make turns it into a list menu item 25 px high.
int TSelectButton::LayoutHeight(SelectButtonTypeT type) {
    return type < SELECT_BUTTON_TYPE_COUNT ? m_layouts[type].height : 0;
}

// The type is corrected before it is used as an index for the height. The caller receives a new
// object and has to hand it to an owner.
TSelectButton* TSelectButton::Make(SelectButtonTypeT type, std::initializer_list<TString> texts) {
    if (type >= SELECT_BUTTON_TYPE_COUNT) type = LIST_MENU_ITEM;
    auto* b = new TSelectButton(type, m_layouts[type].height);
    // Replaces the constructor's value of 1. Only the line header has 0 in the table, so a fresh
    // header counts as disabled and Describe marks it so.
    b->m_enabled = m_layouts[type].enabled;
    for (const TString& t : texts) b->m_texts.Add(new TString(t));
    return b;
}

TSelectButton* TSelectButton::ListMenuItem(const TString& label, const TString& value) {
    return Make(LIST_MENU_ITEM, {label, value});
}
// Stores one text only, though DrawLineHeader also asks for text 1; PutPair reads it through
// SafeString, not by direct index.
TSelectButton* TSelectButton::LineHeaderItem(const TString& label, char bold) {
    TSelectButton* b = Make(LINE_HEADER_ITEM, {label});
    b->SetLineHeaderBold(bold);
    return b;
}
TSelectButton* TSelectButton::LineHeaderItem(const TString& label, const TString& value, char bold) {
    TSelectButton* b = Make(LINE_HEADER_ITEM, {label, value});
    b->SetLineHeaderBold(bold);
    return b;
}
TSelectButton* TSelectButton::EventLogItem(const TString& time, const TString& text) {
    return Make(EVENT_LOG_ITEM, {time, text});
}
// The alarm mark isn't stored as a text: it goes into m_emphasis, from which DrawAlarmLog picks
// the styles.
TSelectButton* TSelectButton::AlarmLogItem(const TString& t0, const TString& t1, char alarmOn, const TString& t2) {
    TSelectButton* b = Make(ALARM_LOG_ITEM, {t0, t1, t2});
    b->SetAlarmOn(alarmOn);
    return b;
}
TSelectButton* TSelectButton::AlarmListItem(const TString& t0, const TString& t1, const TString& t2,
                                            const TString& t3) {
    return Make(ALARM_LIST_ITEM, {t0, t1, t2, t3});
}
TSelectButton* TSelectButton::MeasureDataItem(const TString& name, const TString& value) {
    return Make(MEASURE_DATA_ITEM, {name, value});
}
TSelectButton* TSelectButton::DataLogItem(const TString& t0, const TString& t1, const TString& t2) {
    return Make(DATA_LOG_ITEM, {t0, t1, t2});
}
// The right text is stored before the left one, so that ValueText reaches the right text at index
// 1 and LeftValueText the left one at index 2. DrawTwoLineValue relies on the same order.
TSelectButton* TSelectButton::TwoLineValueItem(const TString& title, const TString& left, const TString& right) {
    return Make(TWO_LINE_VALUE_ITEM, {title, right, left});
}
TSelectButton* TSelectButton::TwoLineArrowItem(const TString& title, const TString& text) {
    return Make(TWO_LINE_ARROW_ITEM, {title, text});
}
TSelectButton* TSelectButton::TwoLinePlusItem(const TString& title, const TString& text) {
    return Make(TWO_LINE_PLUS_ITEM, {title, text});
}
TSelectButton* TSelectButton::CheckButtonItem(const TString& label, const TString& value) {
    return Make(CHECK_BUTTON_ITEM, {label, value});
}
TSelectButton* TSelectButton::RadioButtonItem(const TString& label, const TString& value) {
    return Make(RADIO_BUTTON_ITEM, {label, value});
}
TSelectButton* TSelectButton::ArrowButtonItem(const TString& label) { return Make(ARROW_BUTTON_ITEM, {label}); }
TSelectButton* TSelectButton::PlusButtonItem(const TString& label) { return Make(PLUS_BUTTON_ITEM, {label}); }
TSelectButton* TSelectButton::MinusButtonItem(const TString& label) { return Make(MINUS_BUTTON_ITEM, {label}); }
TSelectButton* TSelectButton::PrgDisclosureButtonItem(const TString& label, const TString& value) {
    return Make(PRG_DISCLOSURE_BUTTON_ITEM, {label, value});
}

namespace {
// Three label and value pairs, left blank for the SetStatusButton setters to fill. Being a named
// list at namespace scope, it keeps its array of strings alive as long as itself, so the factories
// can pass it again and again.
const std::initializer_list<TString> kSixEmpty = {TString(), TString(), TString(), TString(), TString(), TString()};
}  // namespace

TSelectButton* TSelectButton::DataLogStatusItem() { return Make(DATA_LOG_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::AlarmStatusItem() { return Make(ALARM_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::AlarmTileStatusItem() { return Make(ALARM_TILE_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::TotalizerStatusItem() { return Make(TOTALIZER_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::TotalizerMainMenuItem() { return Make(TOTALIZER_MAIN_MENU_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::CntrlStatusItem() {
    TSelectButton* b = Make(CNTRL_STATUS_ITEM, kSixEmpty);
    // Grows the list from six texts to eight, as the fourth row needs texts 6 and 7.
    b->SetText(7, TString());
    return b;
}
TSelectButton* TSelectButton::DiagnosticHeading(const TString& label) { return Make(DIAGNOSTIC_HEADING, {label}); }
TSelectButton* TSelectButton::DiagnosticItem(const TString& t0, const TString& t1, const TString& t2) {
    return Make(DIAGNOSTIC_ITEM, {t0, t1, t2});
}
TSelectButton* TSelectButton::StatusDiagnosticItem(const TString& t0, const TString& t1, const TString& t2) {
    return Make(STATUS_DIAGNOSTIC_ITEM, {t0, t1, t2});
}
TSelectButton* TSelectButton::SampleHistoryMissed(const TString& t0, const TString& t1, const TString& t2,
                                                  const TString& t3) {
    return Make(SAMPLE_HISTORY_MISSED, {t0, t1, t2, t3});
}
TSelectButton* TSelectButton::SampleHistoryItem(const TString& t0, const TString& t1, const TString& t2) {
    return Make(SAMPLE_HISTORY_ITEM, {t0, t1, t2});
}
TSelectButton* TSelectButton::SampleHistoryWarning(const TString& t0, const TString& t1, const TString& t2) {
    return Make(SAMPLE_HISTORY_WARNING, {t0, t1, t2});
}
TSelectButton* TSelectButton::FlowMenuItem(const TString& label, const TString& value) {
    return Make(FLOW_MENU_ITEM, {label, value});
}
TSelectButton* TSelectButton::TotIOStatusItem() { return Make(TOT_IO_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::TotUlvexStatusItem() { return Make(TOT_ULVEX_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::TotKirvanStatusItem() { return Make(TOT_KIRVAN_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::TotVukoStatusItem() { return Make(TOT_VUKO_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::TotPirelStatusItem() { return Make(TOT_PIREL_STATUS_ITEM, kSixEmpty); }
TSelectButton* TSelectButton::TotBubblerStatusItem() { return Make(TOT_BUBBLER_STATUS_ITEM, kSixEmpty); }

// Reduced to 0 or 1 before the comparison, so a change from 1 to another nonzero value counts as
// no change and causes no redraw.
void TSelectButton::Checked(char on) {
    const u8 v = on != 0 ? 1 : 0;
    if (v == m_checked) return;
    m_checked = v;
    Invalidate();
}

void TSelectButton::Enabled(char on) {
    const u8 v = on != 0 ? 1 : 0;
    if (v == m_enabled) return;
    m_enabled = v;
    Invalidate();
}

// The colour fills the whole item in Draw and also the inside of the frame in Outline.
void TSelectButton::SetBackgroundColor(unsigned int colorId) {
    if (m_color == colorId) return;
    m_color = colorId;
    Invalidate();
}

// Asks for a redraw even if the mark stays the same, unlike Checked and Enabled.
void TSelectButton::SetEmphasis(char on) {
    m_emphasis = on != 0 ? 1 : 0;
    Invalidate();
}

// A text set again to what it shows already draws nothing: screens that
// refresh their values each second redraw only the values that changed.
void TSelectButton::SetText(unsigned long i, const TString& s) {
    while (m_texts.Count() <= i) m_texts.Add(new TString());
    // Setting an empty text in a newly added slot also ends here: the list has grown, and Describe
    // reports the extra text, but no redraw is asked for.
    if (*m_texts[i] == s) return;
    *m_texts[i] = s;
    Invalidate();
}

// A tile row n, counted from 0, has its label at 2n and its value at 2n + 1, so the three labels
// go to 0, 2 and 4. Each SetText compares for itself, so unchanged labels cost no redraw.
void TSelectButton::SetStatusButtonLabels(const TString& a, const TString& b, const TString& c) {
    SetText(0, a);
    SetText(2, b);
    SetText(4, c);
}

void TSelectButton::SetStatusButtonValues(const TString& a, const TString& b, const TString& c) {
    SetText(1, a);
    SetText(3, b);
    SetText(5, c);
}

void TSelectButton::SetCtrlStatusButtonLabels(const TString& a, const TString& b, const TString& c,
                                              const TString& d) {
    SetStatusButtonLabels(a, b, c);
    SetText(6, d);
}

void TSelectButton::SetCtrlStatusButtonValues(const TString& a, const TString& b, const TString& c,
                                              const TString& d) {
    SetStatusButtonValues(a, b, c);
    SetText(7, d);
}

// For an item at the origin, 240 by 25 px, the rectangle 0, 0 to 239, 24 becomes 3, 1 to 236, 23.
// The free bottom line is where Separator draws.
PegRect TSelectButton::SelectionBox(const PegRect& r) { return PegRect(r.left + 3, r.top + 1, r.right - 3, r.bottom - 1); }

// A highlighted item that is disabled returns false and keeps its disabled look.
bool TSelectButton::Looks() const { return IsSelected() && m_enabled != 0; }

// An index past the end draws nothing, so a layout may have more places than the item has texts.
void TSelectButton::Put(TextStyleT style, const PegRect& r, unsigned long text) {
    if (text < m_texts.Count()) TIconText::Draw(this, style, r, *m_texts[text]);
}

void TSelectButton::PutPair(TextStyleT labelStyle, TextStyleT valueStyle, const PegRect& r, unsigned long label,
                            unsigned long value) {
    TIconText::DrawPair(this, labelStyle, valueStyle, r, m_texts.SafeString(label), m_texts.SafeString(value));
}

// Works from m_rect, which is also the rectangle Draw hands to the draw methods. It paints a
// filled area, so callers draw it before pictures and texts.
void TSelectButton::Box(u32 colorId) {
    RoundedRect(this, SelectionBox(m_rect), PegBrush(colorId, colorId, PegBrush::BF_FILL, 1), kRadius, 1);
}

// The inside is filled with the item's own background colour, so only the frame stands out.
void TSelectButton::Outline(u32 outlineId) {
    RoundedRect(this, SelectionBox(m_rect), PegBrush(outlineId, m_color, PegBrush::BF_FILL, 1), kRadius, 1);
}

void TSelectButton::Separator(const PegRect& r) {
    Line(r.left, r.bottom, r.right, r.bottom, PegBrush(Default_Theme_LIGHT_GREY_Color, 0, PegBrush::BF_NONE, 1));
}

void TSelectButton::Picture(u32 bitmapId, int x, int y) {
    Bitmap(PegPoint{x, y}, PegFramework::Resources().GetBitmap(bitmapId));
}

// The full fill comes first because the layouts paint only parts of the item; without it the last
// look would show through. The index needs no test: the constructor has limited m_type. Children
// come last so that they lie on top.
void TSelectButton::Draw(const PegRect& invalid) {
    Rectangle(m_rect, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    const DrawFuncT draw = m_drawFuncPtr[m_type];
    (this->*draw)(m_rect);
    DrawChildren(invalid);
}

void TSelectButton::DrawListMenu(const PegRect& r) {
    const PegRect text(r.left + 6, r.top, r.right - 6, r.bottom);
    // The enabled mark picks the first styles and the selected look then replaces both. Most
    // layouts with a highlight follow this pattern.
    u32 label = m_enabled ? 3 : 8, value = m_enabled ? 33 : 38;
    if (Looks()) {
        Box(Default_Theme_SELECTION_Color);
        label = 6;
        value = 36;
    }
    PutPair(S(label), S(value), text, 0, 1);
}

// Paints its own heading colour over the background and ignores the enabled and selected marks;
// only the emphasis changes the styles.
void TSelectButton::DrawLineHeader(const PegRect& r) {
    Rectangle(r, PegBrush(kHeaderOutline, Default_Theme_HEADING_Color, PegBrush::BF_FILL, 1));
    const PegRect text(r.left + 6, r.top, r.right - 6, r.bottom);
    PutPair(S(m_emphasis ? 4 : 3), S(m_emphasis ? 34 : 33), text, 0, 1);
}

void TSelectButton::DrawEventLog(const PegRect& r) {
    u32 time = m_enabled ? 33 : 38, text = m_enabled ? 3 : 8;
    if (Looks()) {
        Box(Default_Theme_SELECTION_Color);
        const PegRect box = SelectionBox(r);
        // Placed from the box, not the item: for an item at the origin the box ends at x 236, so
        // the arrow starts at x 218, y 3.
        Picture(kSelectedArrow, box.right - 18, box.top + 2);
        time = 36;
        text = 6;
    }
    Put(S(time), PegRect(r.left + 6, r.top, r.left + 61, r.bottom), 0);
    Put(S(text), PegRect(r.left + 66, r.top, r.right - 6, r.bottom), 1);
}

// Emphasis outranks selection: a selected row with the alarm on gets the box and the arrow but
// keeps its emphasis styles.
void TSelectButton::DrawAlarmLog(const PegRect& r) {
    const bool on = m_emphasis != 0;
    u32 right = on ? (m_enabled ? 39 : 37) : (m_enabled ? 33 : 38);
    u32 left = on ? (m_enabled ? 9 : 7) : (m_enabled ? 3 : 8);
    if (Looks()) {
        Box(Default_Theme_SELECTION_Color);
        const PegRect box = SelectionBox(r);
        Picture(kSelectedArrow, box.right - 18, box.top + 2);
        if (!on) {
            right = 36;
            left = 6;
        }
    }
    // The style named right belongs to text 0, the first column; the one named left serves the two
    // columns after it.
    Put(S(right), PegRect(r.left + 6, r.top, r.left + 81, r.bottom), 0);
    Put(S(left), PegRect(r.left + 86, r.top, r.left + 180, r.bottom), 1);
    Put(S(left), PegRect(r.left + 181, r.top, r.right - 6, r.bottom), 2);
}

void TSelectButton::DrawAlarmList(const PegRect& r) {
    u32 title = m_enabled ? 18 : 21, note = m_enabled ? 27 : 30, value = m_enabled ? 33 : 38;
    if (Looks()) {
        Box(Default_Theme_SELECTION_Color);
        title = 19;
        note = 29;
        value = 36;
    }
    const PegRect first(r.left + 5, r.top, r.right - 3, r.top + 20);
    // Texts 0 and 2 share the first line and text 1 stands alone on the second, 22 px lower, so
    // the order on screen isn't the order of the texts.
    PutPair(S(title), S(note), first, 0, 2);
    Put(S(value), PegRect(first.left, first.top + 22, first.right, first.bottom + 22), 1);
    Separator(r);
}

// Has no selected look; only the enabled mark changes the styles.
void TSelectButton::DrawMeasureData(const PegRect& r) {
    Put(S(m_enabled ? 3 : 8), PegRect(r.left + 6, r.top, r.left + 66, r.bottom), 0);
    Put(S(m_enabled ? 33 : 38), PegRect(r.left + 67, r.top, r.right - 6, r.bottom), 1);
}

// The styles are fixed, so neither a disabled nor a selected row looks different.
void TSelectButton::DrawDataLog(const PegRect& r) {
    Put(S(17), PegRect(r.left + 6, r.top, r.left + 56, r.bottom), 0);
    Put(S(17), PegRect(r.left + 56, r.top, r.left + 140, r.bottom), 1);
    Put(S(27), PegRect(r.left + 140, r.top, r.right - 6, r.bottom), 2);
}

void TSelectButton::DrawTwoLineValue(const PegRect& r) {
    u32 title = m_enabled ? 18 : 21, right = m_enabled ? 33 : 38, left = m_enabled ? 3 : 8;
    if (Looks()) {
        Box(Default_Theme_SELECTION_Color);
        title = 19;
        right = 36;
        left = 6;
    }
    Put(S(title), PegRect(r.left + 5, r.top, r.right - 3, r.top + 20), 0);
    // The second line is indented and pairs text 2 on the left with text 1 on the right, matching
    // the order TwoLineValueItem stores.
    const PegRect second(r.left + 15, r.top + 21, r.right - 3, r.top + 46);
    PutPair(S(left), S(right), second, 2, 1);
    Separator(r);
}

void TSelectButton::DrawTwoLineBitmap(const PegRect& r) {
    const LayoutT& l = m_layouts[m_type];
    // These are the values of an enabled item that isn't selected; the branches below change them
    // for the other two looks. For the arrow layout the bitmaps are 66 normal, 67 disabled and 68
    // selected.
    u32 title = 5, text = 17, bitmap = l.bitmap[0];
    if (Looks()) {
        Box(Default_Theme_SELECTION_Color);
        title = 6;
        text = 19;
        bitmap = l.bitmap[2];
    } else {
        Outline(m_enabled ? Default_Theme_SELECTION_Color : Default_Theme_LIGHT_GREY_Color);
        if (!m_enabled) {
            title = 7;
            text = 20;
            bitmap = l.bitmap[1];
        }
    }
    Picture(bitmap, r.left + 3, r.top + 3);
    Put(S(title), PegRect(r.left + 23, r.top, r.right - 3, r.top + 22), 0);
    Put(S(text), PegRect(r.left + 23, r.top + 23, r.right - 3, r.top + 43), 1);
    Separator(r);
}

void TSelectButton::DrawBitmapLabel(const PegRect& r) {
    const LayoutT& l = m_layouts[m_type];
    const bool framed = (l.flags & LayoutT::FRAMED) != 0;
    u32 label = m_enabled ? 3 : 8, value = m_enabled ? 33 : 38;
    // For the check box, checked gives bitmap 84 and unchecked 83, whether enabled or not. For the
    // framed arrow, enabled gives 66 and disabled 67.
    u32 bitmap = (l.flags & LayoutT::BY_CHECK) ? l.bitmap[m_checked ? 0 : 1] : l.bitmap[m_enabled ? 0 : 1];
    if (Looks()) {
        Box(Default_Theme_SELECTION_Color);
        label = 6;
        value = 36;
        // Only framed layouts have a third bitmap. Check boxes and radio buttons have 0 there and
        // must keep the bitmap that shows their checked state.
        if (framed) bitmap = l.bitmap[2];
    } else if (framed) {
        Outline(m_enabled ? Default_Theme_SELECTION_Color : Default_Theme_LIGHT_GREY_Color);
        label = m_enabled ? 5 : 7;
        value = m_enabled ? 35 : 37;
    }
    const PegBitmap* b = PegFramework::Resources().GetBitmap(bitmap);
    const PegRect box = SelectionBox(r);
    // The height comes from the bitmap, so null has to be ruled out first. Without a bitmap the
    // text still starts at 26, which keeps labels lined up.
    if (b != nullptr) Bitmap(PegPoint{r.left + 6, CenterIt(box.top, box.bottom, b->height)}, b);
    const PegRect text(r.left + 26, r.top, r.right - 6, r.bottom);
    PutPair(S(label), S(value), text, 0, 1);
}

void TSelectButton::DrawDisclosure(const PegRect& r) {
    const u32 outline = m_enabled ? Default_Theme_SELECTION_Color : Default_Theme_LIGHT_GREY_Color;
    u32 label = m_enabled ? 5 : 7, value = m_enabled ? 35 : 37;
    if (Looks()) {
        // Looks() is true only for an enabled item, so the outline colour is the selection colour
        // here.
        Box(outline);
        label = 6;
        value = 36;
    } else {
        Outline(outline);
    }
    const PegRect text(r.left + 6, r.top, r.right - 6, r.bottom);
    PutPair(S(label), S(value), text, 0, 1);
}

void TSelectButton::DrawStatusTile(const PegRect& r) {
    const LayoutT& l = m_layouts[m_type];
    // Tests IsSelected(), not Looks(), so a disabled tile shows its selection too. Layouts with
    // FIXED_TILE list the same background twice and therefore don't change when selected.
    Picture(l.bitmap[IsSelected() ? 1 : 0], r.left, r.top + 1);
    // The large icon keeps inside the tile and its rows start after it.
    int left = r.left + 50;
    if (l.flags & LayoutT::LOW_ICON) {
        Picture(l.bitmap[2], r.left + kLowIconLeft, r.top + 30);
        const PegBitmap* icon = PegFramework::Resources().GetBitmap(l.bitmap[2]);
        // The rows start at 50 unless the icon reaches further: one 60 px wide moves them to 63
        // plus the pair gap.
        if (icon != nullptr) left = std::max(left, r.left + kLowIconLeft + icon->width + TIconText::kPairGap);
    } else {
        Picture(l.bitmap[2], r.left + 7, r.top + 12);
    }
    // Rows 18 px apart, a row in a taller face as tall as its text, so that
    // no two rows' texts share a pixel line.
    const int rows = (l.flags & LayoutT::FOUR_ROWS) ? 4 : 3;
    int top = r.top + 4;
    for (int i = 0; i < rows; ++i) {
        const bool large = (l.flags & LayoutT::FIXED_TILE) && (i == 1 || i == 2);
        const TextStyleT label = S(large ? 3 : 17), value = S(large ? 33 : 27);
        // The tallest of the pitch, the label font and the value font. With heights of 18, 20 and
        // 18 the rows start 4, 22 and 42 px below the tile's top; with a fixed pitch the third
        // would start at 40, inside the second.
        const int height = std::max({kTileRowPitch, TextHeight(TIconText(this, label).FontID()),
                                     TextHeight(TIconText(this, value).FontID())});
        // The last pixel line is included, so a row of height 18 starting at 4 ends at 21 and the
        // next begins at 22. Row i = 2 shows texts 4 and 5.
        PutPair(label, value, PegRect(left, top, r.left + 230, top + height - 1), static_cast<unsigned long>(2 * i),
                static_cast<unsigned long>(2 * i + 1));
        top += height;
    }
}

void TSelectButton::DrawDiagnosticHeading(const PegRect& r) { Put(S(18), PegRect(r.left + 6, r.top, r.right - 6, r.bottom), 0); }

void TSelectButton::DrawDiagnostic(const PegRect& r) {
    // Status rows use the small fonts; a row tagged "ON" is red.
    const bool status = m_type == STATUS_DIAGNOSTIC_ITEM;
    // The tag counts only for the status type; a plain diagnostic row with the same tag keeps its
    // styles. Setting a tag asks for no redraw, so a change on a visible row shows when the row is
    // next drawn.
    const bool red = status && m_tag == kAlarmOnTag;
    const u32 left = red ? 40 : (status ? 42 : 3), right = red ? 41 : (status ? 43 : 33);
    const PegRect text(r.left + 6, r.top, r.right - 6, r.bottom);
    const TString third = m_texts.SafeString(2);
    // With no third text the label and the value have the whole line to themselves.
    if (third.IsEmpty()) {
        PutPair(S(left), S(right), text, 0, 1);
        return;
    }
    // The third text from x 151, or further left so that it ends a gap
    // before the value; the label ends a gap before the third text.
    const TString value = m_texts.SafeString(1);
    const int valueRoom = value.IsEmpty() ? 0 : TIconText(this, S(right)).TextWidth(value) + TIconText::kPairGap;
    const int thirdWidth = TIconText(this, S(left)).TextWidth(third);
    // For an item at the origin the text area is 6 to 233. A value room of 50 and a third text of
    // 40 give 233 - 1 - 50 - 40 = 142, which is less than 151, so the text starts at 142. With a
    // room of 30 the sum is 162 and 151 holds. If both texts are very wide, the left edge of the
    // area is the limit.
    const int thirdLeft = std::max(text.left, std::min(r.left + 151, text.right - 1 - valueRoom - thirdWidth));
    PutPair(S(left), S(right), PegRect(thirdLeft, r.top, text.right, r.bottom), 2, 1);
    // When the third text has been pushed so far left that nothing remains before the gap, the
    // label is left out; its rectangle would otherwise end before it starts.
    if (thirdLeft - TIconText::kPairGap > text.left) {
        Put(S(left), PegRect(text.left, r.top, thirdLeft - TIconText::kPairGap - 1, r.bottom), 0);
    }
}

void TSelectButton::DrawColumns(const PegRect& r) {
    const Column* columns = kMissedColumns;
    // The pointer carries no length, so each count must match the table chosen with it. The missed
    // layout is the default and the only one with four columns.
    unsigned long count = 4;
    if (m_type == SAMPLE_HISTORY_ITEM) {
        columns = kHistoryColumns;
        count = 3;
    } else if (m_type == SAMPLE_HISTORY_WARNING) {
        columns = kWarningColumns;
        count = 3;
    }
    for (unsigned long i = 0; i < count; ++i) {
        const Column& c = columns[i];
        Put(S(m_enabled ? c.style.normal : c.style.disabled), PegRect(r.left + c.left, r.top, r.left + c.right, r.bottom), i);
    }
}

// Uses one pair of styles whatever the marks; neither selection nor the disabled state shows.
void TSelectButton::DrawFlowMenu(const PegRect& r) {
    const PegRect text(r.left + 6, r.top, r.right - 6, r.bottom);
    PutPair(S(3), S(33), text, 0, 1);
}

// Reports the state, not the drawn look: a disabled item that is highlighted is given as both
// selected and disabled. Texts come in stored order, empty ones included, so a two-line value item
// lists title, right, left. Emphasis and colours aren't reported.
void TSelectButton::Describe(PegModelItem& item) const {
    item.kind = "select-button";
    item.selected = IsSelected();
    item.marks.push_back("tag=" + std::to_string(m_tag));
    if (m_enabled == 0) item.marks.push_back("disabled");
    if (m_checked != 0) item.marks.push_back("checked");
    for (unsigned long i = 0; i < m_texts.Count(); ++i) item.texts.push_back(m_texts.SafeString(i));
}
