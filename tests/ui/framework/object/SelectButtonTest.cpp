// The list item layouts: factories and heights, texts, and what the
// drawing table draws in the normal, disabled and selected looks.
#include <functional>

#include "L16Screen.h"
#include "PegFramework.h"
#include "TListHarness.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"

namespace {

using F = std::function<TSelectButton*()>;
// One short text serves every factory, since the heights checked here belong to the layout and not
// to its content.
const TString kT(L"t");

// A row of the table that both whole-table tests run through. Each call of make builds a new item,
// which the caller either adds to a list or deletes.
struct Factory {
    SelectButtonTypeT layout;
    // The height in pixels that the factory gives the item and that LayoutHeight() must report for
    // the same layout.
    int height;
    F make;
};

const std::vector<Factory>& Factories() {
    // LINE_HEADER_ITEM appears twice because it has two factories, one with a single text and one
    // with two. A new layout needs a row here, or the check that each layout was seen fails.
    static const std::vector<Factory> f = {
        {LIST_MENU_ITEM, 25, [] { return TSelectButton::ListMenuItem(kT, kT); }},
        {LINE_HEADER_ITEM, 24, [] { return TSelectButton::LineHeaderItem(kT, 1); }},
        {LINE_HEADER_ITEM, 24, [] { return TSelectButton::LineHeaderItem(kT, kT, 0); }},
        {EVENT_LOG_ITEM, 24, [] { return TSelectButton::EventLogItem(kT, kT); }},
        {ALARM_LOG_ITEM, 24, [] { return TSelectButton::AlarmLogItem(kT, kT, 1, kT); }},
        {ALARM_LIST_ITEM, 49, [] { return TSelectButton::AlarmListItem(kT, kT, kT, kT); }},
        {MEASURE_DATA_ITEM, 24, [] { return TSelectButton::MeasureDataItem(kT, kT); }},
        {DATA_LOG_ITEM, 25, [] { return TSelectButton::DataLogItem(kT, kT, kT); }},
        {TWO_LINE_VALUE_ITEM, 55, [] { return TSelectButton::TwoLineValueItem(kT, kT, kT); }},
        {TWO_LINE_ARROW_ITEM, 54, [] { return TSelectButton::TwoLineArrowItem(kT, kT); }},
        {TWO_LINE_PLUS_ITEM, 49, [] { return TSelectButton::TwoLinePlusItem(kT, kT); }},
        {CHECK_BUTTON_ITEM, 25, [] { return TSelectButton::CheckButtonItem(kT); }},
        {RADIO_BUTTON_ITEM, 25, [] { return TSelectButton::RadioButtonItem(kT); }},
        {ARROW_BUTTON_ITEM, 25, [] { return TSelectButton::ArrowButtonItem(kT); }},
        {PLUS_BUTTON_ITEM, 25, [] { return TSelectButton::PlusButtonItem(kT); }},
        {MINUS_BUTTON_ITEM, 25, [] { return TSelectButton::MinusButtonItem(kT); }},
        {PRG_DISCLOSURE_BUTTON_ITEM, 25, [] { return TSelectButton::PrgDisclosureButtonItem(kT, kT); }},
        {DATA_LOG_STATUS_ITEM, 61, [] { return TSelectButton::DataLogStatusItem(); }},
        {ALARM_STATUS_ITEM, 61, [] { return TSelectButton::AlarmStatusItem(); }},
        {ALARM_TILE_STATUS_ITEM, 122, [] { return TSelectButton::AlarmTileStatusItem(); }},
        {TOTALIZER_STATUS_ITEM, 61, [] { return TSelectButton::TotalizerStatusItem(); }},
        {TOTALIZER_MAIN_MENU_ITEM, 61, [] { return TSelectButton::TotalizerMainMenuItem(); }},
        {CNTRL_STATUS_ITEM, 61, [] { return TSelectButton::CntrlStatusItem(); }},
        {DIAGNOSTIC_HEADING, 25, [] { return TSelectButton::DiagnosticHeading(kT); }},
        {DIAGNOSTIC_ITEM, 25, [] { return TSelectButton::DiagnosticItem(kT, kT, kT); }},
        {STATUS_DIAGNOSTIC_ITEM, 24, [] { return TSelectButton::StatusDiagnosticItem(kT, kT, kT); }},
        {SAMPLE_HISTORY_MISSED, 24, [] { return TSelectButton::SampleHistoryMissed(kT, kT, kT, kT); }},
        {SAMPLE_HISTORY_ITEM, 24, [] { return TSelectButton::SampleHistoryItem(kT, kT, kT); }},
        {SAMPLE_HISTORY_WARNING, 24, [] { return TSelectButton::SampleHistoryWarning(kT, kT, kT); }},
        {FLOW_MENU_ITEM, 60, [] { return TSelectButton::FlowMenuItem(kT, kT); }},
        {TOT_IO_STATUS_ITEM, 61, [] { return TSelectButton::TotIOStatusItem(); }},
        {TOT_ULVEX_STATUS_ITEM, 61, [] { return TSelectButton::TotUlvexStatusItem(); }},
        {TOT_KIRVAN_STATUS_ITEM, 61, [] { return TSelectButton::TotKirvanStatusItem(); }},
        {TOT_VUKO_STATUS_ITEM, 61, [] { return TSelectButton::TotVukoStatusItem(); }},
        {TOT_PIREL_STATUS_ITEM, 61, [] { return TSelectButton::TotPirelStatusItem(); }},
        {TOT_BUBBLER_STATUS_ITEM, 61, [] { return TSelectButton::TotBubblerStatusItem(); }},
    };
    return f;
}

class SelectButton : public TListHarness {
protected:
    // The items in a list window, the first selected; the drawing recorded.
    TSelectListWin* ShowItems(std::initializer_list<TSelectButton*> items) {
        auto* w = new TSelectListWin(0);
        unsigned long tag = 1;
        // Tags count up from 1 in argument order, so the item at index 3 gets tag 4.
        for (TSelectButton* b : items) w->AddButton(b, tag++);
        w->SelectedIx(0);
        Show(w);
        // Drops what was recorded while the window opened, so that the record holds the redraw
        // requested on the next line.
        m_rec.Clear();
        w->Invalidate();
        Settle();
        return w;
    }
    // Font and colour of the text drawn for s by the item.
    std::pair<u32, u32> Look(const TSelectButton* b, const std::wstring& s) const {
        // The first match wins. When an item was drawn several times since the last clear, the
        // result is its earliest look, not its present one.
        for (const auto& c : m_rec.By(b)) {
            if (c.kind == PegDrawRecorder::DRAW_TEXT && c.text == s) return {c.fontId, c.colorId};
        }
        // Nothing matched. No test expects the pair 0 and 0, so a text that was not drawn fails
        // the comparison.
        return {0, 0};
    }
    // Works like Look but gives the whole call, for tests that need the text's rectangle. The
    // result is null when nothing matches, and it points at a recorder entry, so it must be used
    // before the recorder is cleared or records more.
    const PegDrawRecorder::Call* TextCall(const TSelectButton* b, const std::wstring& s) const {
        for (const auto& c : m_rec.Calls()) {
            if (c.thing == b && c.kind == PegDrawRecorder::DRAW_TEXT && c.text == s) return &c;
        }
        return nullptr;
    }
};

TEST_F(SelectButton, EveryFactoryMakesItsLayoutAtItsHeight) {
    bool seen[SELECT_BUTTON_TYPE_COUNT] = {};
    for (const Factory& f : Factories()) {
        TSelectButton* b = f.make();
        EXPECT_EQ(b->ButtonType(), f.layout);
        EXPECT_EQ(b->Rect().Height(), f.height) << f.layout;
        EXPECT_EQ(b->Rect().Width(), 240);
        EXPECT_EQ(TSelectButton::LayoutHeight(f.layout), f.height);
        // Header lines are disabled from the start, while the other layouts start enabled. A test
        // that wants to select a header has to enable it first.
        EXPECT_EQ(b->Enabled(), f.layout != LINE_HEADER_ITEM) << f.layout;
        seen[f.layout] = true;
        // The item was never added to a window, so the test still owns it.
        delete b;
    }
    // Catches a layout that has an enum value but no row in the table.
    for (bool s : seen) EXPECT_TRUE(s);
    TSelectButton* ctrl = TSelectButton::CntrlStatusItem();
    EXPECT_EQ(ctrl->TextCount(), 8u);
    delete ctrl;
}

TEST_F(SelectButton, TextAccessorsAddTheTextsBeforeTheOneSet) {
    TSelectButton* b = TSelectButton::DataLogStatusItem();
    b->SetStatusButtonValues(TString(L"1"), TString(L"2"), TString(L"3"));
    // The three values do not fill the first texts of the item; the third of them lands in text 5.
    EXPECT_EQ(std::wstring(b->Text(5)), L"3");
    delete b;
    b = new TSelectButton(LIST_MENU_ITEM, 25);
    // The item is built directly, not by a factory, and gets its value before any label. The value
    // is text 1, so an empty text 0 has to be added in front of it, which makes the count 2. The
    // left value set further down is text 2 and brings the count to 3.
    b->ValueText(TString(L"12.5"));
    EXPECT_EQ(b->TextCount(), 2u);
    EXPECT_EQ(std::wstring(b->LabelText()), L"");
    EXPECT_EQ(std::wstring(b->ValueText()), L"12.5");
    b->LeftValueText(TString(L"left"));
    EXPECT_EQ(b->TextCount(), 3u);
    delete b;
    b = TSelectButton::TwoLineValueItem(TString(L"title"), TString(L"left"), TString(L"right"));
    // The factory takes left before right but stores them the other way round: text 1 is the right
    // value and text 2 the left one. Code that uses indices must follow the stored order.
    EXPECT_EQ(std::wstring(b->Text(1)), L"right");
    EXPECT_EQ(std::wstring(b->Text(2)), L"left");
    delete b;
}

TEST_F(SelectButton, LooksOfTheLayoutsInTheList) {
    TSelectButton* sel = TSelectButton::ListMenuItem(TString(L"Sel"), TString(L"1"));
    TSelectButton* off = TSelectButton::ListMenuItem(TString(L"Off"), TString(L"2"));
    off->Enabled(0);
    TSelectButton* two = TSelectButton::TwoLineValueItem(TString(L"Title"), TString(L"Left"), TString(L"Right"));
    TSelectButton* on = TSelectButton::StatusDiagnosticItem(TString(L"Relay"), TString(L"ON"), TString(L"x"));
    TSelectButton* plain = TSelectButton::StatusDiagnosticItem(TString(L"Relay2"), TString(L"OFF"), TString(L"y"));
    TSelectListWin* w = ShowItems({sel, off, two, on, plain});
    // Replaces the tag 4 that ShowItems gave this row. The tag alone selects the alarm look, so
    // the row must be redrawn afterwards.
    w->ButtonByIx(3)->Tag(TSelectButton::kAlarmOnTag);
    w->Invalidate();
    // Clearing after Invalidate loses nothing, because the drawing happens in Settle.
    m_rec.Clear();
    Settle();
    // Selected: white on the box; disabled: grey, never selected.
    EXPECT_EQ(Look(sel, L"Sel"), std::make_pair(35u, 100u));
    EXPECT_EQ(Look(sel, L"1"), std::make_pair(35u, 100u));
    EXPECT_EQ(Look(off, L"Off"), std::make_pair(34u, 104u));
    EXPECT_EQ(Look(off, L"2"), std::make_pair(34u, 104u));
    // Row 1 is disabled and has to be passed over on each press. The record is not cleared here,
    // and Look and TextCall return the first match, so the checks after this loop still see the
    // drawing made before the selection moved.
    for (int i = 0; i < 5; ++i) {
        Press(TKbPollDriver::KB_DOWN);
        Settle();
        EXPECT_NE(w->SelectedIx(), 1);
    }
    // The two-line item: title on the first line, left and right below.
    const auto* title = TextCall(two, L"Title");
    const auto* left = TextCall(two, L"Left");
    const auto* right = TextCall(two, L"Right");
    // Stops the test here when a text is missing, since the checks below read through all three
    // pointers.
    ASSERT_TRUE(title && left && right) << m_rec.Describe();
    const int top = two->Rect().top;
    // The item splits 21 pixels below its top: the title has to end above that line, and both
    // values start on it or lower.
    EXPECT_LT(title->rect.bottom, top + 21);
    EXPECT_GE(left->rect.top, top + 21);
    // Left- and right-justified in x 15 to right - 3 (the glyphs' bearings aside).
    EXPECT_NEAR(left->rect.left, two->Rect().left + 15, 2);
    EXPECT_NEAR(right->rect.right, two->Rect().right - 3, 3);
    EXPECT_EQ(right->rect.top, left->rect.top);
    // Tag 747 is red whatever the texts; the others use the small black styles.
    EXPECT_EQ(Look(on, L"Relay"), std::make_pair(35u, 101u));
    EXPECT_EQ(Look(on, L"ON"), std::make_pair(35u, 101u));
    EXPECT_EQ(Look(on, L"x"), std::make_pair(35u, 101u));
    EXPECT_EQ(Look(plain, L"Relay2"), std::make_pair(34u, 99u));
    EXPECT_EQ(Look(plain, L"OFF"), std::make_pair(34u, 99u));
}

TEST_F(SelectButton, TheSelectionBoxIsColour108OnTheLcd) {
    TSelectListWin* w = ShowItems({TSelectButton::ListMenuItem(TString(L"A")), TSelectButton::ListMenuItem(TString(L"B"))});
    // The sample height, 12 below the top, is the middle of a 25-pixel row.
    const PegRect r = w->ButtonByIx(0)->Rect();
    // This test reads pixels from the screen and not from the recorder, so it checks the colour
    // that really results.
    const L16Screen& s = *PegFramework::Screen();
    EXPECT_EQ(s.Pixel(r.left + 4, r.top + 12), 0x0339);
    EXPECT_EQ(s.Pixel(r.right - 4, r.top + 12), 0x0339);
    // One pixel in from the edge is still white while four pixels in is coloured, so the box is
    // inset from the row's side.
    EXPECT_EQ(s.Pixel(r.left + 1, r.top + 12), 0xFFFF);
    const PegRect r2 = w->ButtonByIx(1)->Rect();
    // The same spot in the unselected row is white, which shows that the box belongs to the
    // selection and not to the layout.
    EXPECT_EQ(s.Pixel(r2.left + 4, r2.top + 12), 0xFFFF);
}

TEST_F(SelectButton, EveryLayoutDrawsInItsThreeLooks) {
    // Two rows a list, since a list draws only the rows that fit whole and
    // the tallest layout fits two.
    for (const Factory& f : Factories()) {
        // Each turn draws two items of one layout. The first is always the selected one, and the
        // second is normal in the first turn and disabled in the second, which gives the three
        // looks.
        for (const bool enabled : {true, false}) {
            TSelectButton* selected = f.make();
            TSelectButton* other = f.make();
            // A header line starts disabled, and a disabled row cannot be selected, so without
            // this call the IsSelected check would fail for that layout.
            selected->Enabled(1);
            other->Enabled(enabled ? 1 : 0);
            auto* w = new TSelectListWin(0);
            w->AddButton(selected, 1);
            w->AddButton(other, 2);
            w->SelectedIx(0);
            Show(w);
            EXPECT_TRUE(selected->IsSelected()) << f.layout;
            EXPECT_FALSE(m_rec.By(other).empty()) << f.layout << (enabled ? " normal" : " disabled");
            // Leaves the list and lets the change settle before the next turn builds its items and
            // shows another list.
            TUiStateMgr::State(TUiStateMgr::State()->HomeState(1));
            Settle();
        }
    }
}

}  // namespace
