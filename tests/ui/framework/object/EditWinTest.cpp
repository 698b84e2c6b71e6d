// The three edit windows on the UI object: arrows through the keypad, the
// right soft key validating, and what the windows draw.
#include "TAssertRecorder.h"
#include "TDateSpinner.h"
#include "TFixedPointEdit.h"
#include "TInputMultiLineWin.h"
#include "TLanguageManager.h"
#include "TMinutesSpinner.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TTextSpinner.h"
#include "TTimeSpinner.h"
#include "TUiHarness.h"
#include "TUiStateEditStandIn.h"
#include "TUiStateMgr.h"

namespace {

using Log = std::vector<std::string>;

// Accepts the right soft key only when the window validates.
class TEditState : public TUiState {
public:
    // The log is kept by reference and belongs to the fixture, so the state must not be used after
    // the test object is gone.
    TEditState(TBaseWin* w, Log& log) : TUiState(w), m_log(log) {}
    TUiState* RightSoftkeyButton() override {
        // ValidateData() alone decides. Returning nullptr leaves this state and its window in
        // place after an accepted value too, so the tests can go on reading the window.
        m_log.push_back(Window()->ValidateData() ? "accepted" : "refused");
        return nullptr;
    }

private:
    Log& m_log;
};

// The spinner gets the array without a length; its last entry is zero.
const ELngMess kFeet[] = {ELngMess(121), ELngMess(0)};

class EditWin : public TUiHarness {
protected:
    // The texts expected below, such as "Value must be", are those of language 0, so the language
    // is chosen before the UI starts.
    void SetUp() override {
        TUiHarness::SetUp();
        lngMgrG.Init();
        lngMgrG.LanguageIx(0);
        Start();
    }
    // Puts the window on the UI object under a TEditState and lets the first drawing finish. The
    // recorder is cleared last, so later lookups find only what the test's own actions draw. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    template <class W>
    W* Show(W* w) {
        w->PromptBar()->PromptRight(ELngMess(13));
        w->PromptBar()->VisibleRight(1);
        EXPECT_TRUE(TUiStateMgr::State(new TEditState(w, m_log)));
        Settle();
        m_rec.Clear();
        return w;
    }
    // Builds the window without showing it, so a test can add footers, a heading or the range
    // first. The limits are checked on validation and not while typing: 240.10 can stand in a
    // field that ends at 240.
    TNumericWin* Numeric(float value, float lo, float hi) {
        auto* w = new TNumericWin(0);
        w->Spinner(new TNumericSpinner(new TFixedPointEdit(value, lo, hi, 2, TString(L"ft")), SPINNER_UNITS_LABEL,
                                       kFeet, nullptr, nullptr, nullptr),
                   0);
        return w;
    }
    // Forgets earlier drawing before the tap, so after several keys in a row the recorder holds
    // only what followed the last one.
    void Key(TKbPollDriver::KeyT k) {
        m_rec.Clear();
        Tap(k);
    }
    const PegDrawRecorder::Call* TextAt(const std::wstring& s) const { return m_rec.FindText(s); }
    Log m_log;
};

TEST_F(EditWin, NumericFootersStoredLiveAndConverted) {
    TNumericWin* w = Numeric(12.5f, -10.0f, 1300.0f);
    // The flag after the number decides whether the typed value counts: with 0 the footer shows
    // 12.3 as given, with 1 it shows the sum, 100 + 12.5 = 112.50.
    w->SetFooter(TNumericWin::FOOTER_0, TString(L"Stored"), 12.3f, 0, nullptr);
    w->SetFooter(TNumericWin::FOOTER_1, TString(L"New"), 100.0f, 1, nullptr);
    Show(w);
    EXPECT_EQ(std::wstring(w->FooterText(TNumericWin::FOOTER_0)), L"Stored = 12.30 ft");
    EXPECT_EQ(std::wstring(w->FooterText(TNumericWin::FOOTER_1)), L"New = 112.50 ft");
    EXPECT_EQ(w->FooterTop(), 226);
    // A digit changes the live footer at the redraw the arrow causes.
    Key(TKbPollDriver::KB_LEFT);  // the last decimal
    Key(TKbPollDriver::KB_UP);    // 12.51
    const auto* live = TextAt(L"New = 112.51 ft");
    ASSERT_NE(live, nullptr) << m_rec.Describe();
    // The second footer: 26 for the row above it, then half the spare height in its own row, (26 -
    // 19) / 2 = 3 in whole numbers, which gives 255.
    EXPECT_EQ(live->rect.top, 226 + 26 + (26 - 19) / 2);
    EXPECT_NE(TextAt(L"Stored = 12.30 ft"), nullptr);  // the whole window redraws

    // Three footers move the block up to 201; a function converts the typed value.
    w->SetFooter(TNumericWin::FOOTER_2, TString(L"In m"), 0.0f, 1, [](float v) { return v * 0.3048f; });
    EXPECT_EQ(w->FooterTop(), 201);
    // The function receives the typed 12.51, and 12.51 * 0.3048 = 3.813048 is shown to four
    // places. The unit stays the spinner's, whatever the function converts to.
    EXPECT_EQ(std::wstring(w->FooterText(TNumericWin::FOOTER_2)), L"In m = 3.8130 ft");

    // One text, split at line feeds, makes plain footers.
    TNumericWin plain(0);
    plain.SetFooter(TString(L"a\nb\nc\nd"));
    // The fourth piece, "d", has no footer of its own and is not joined to "c"; the block starts
    // where three footers start.
    EXPECT_EQ(std::wstring(plain.FooterText(TNumericWin::FOOTER_2)), L"c");
    EXPECT_EQ(plain.FooterTop(), 201);
}

TEST_F(EditWin, NumericErrorRefusesTheRightKeyAndClearsAtTheNextSuccess) {
    TNumericWin* w = Numeric(240.0f, 0.0f, 240.0f);
    w->ShowRange(1);
    w->Heading(TString(L"Level"));
    Show(w);
    Key(TKbPollDriver::KB_RIGHT);
    Key(TKbPollDriver::KB_RIGHT);
    Key(TKbPollDriver::KB_RIGHT);
    Key(TKbPollDriver::KB_RIGHT);  // past the point to the first decimal
    Key(TKbPollDriver::KB_UP);     // 240.10
    EXPECT_NE(TextAt(L"0.00 to 240.00 ft"), nullptr) << m_rec.Describe();
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(m_log, Log{"refused"});
    EXPECT_TRUE(w->HasError());
    const auto* error = TextAt(L"\u2600 Value must be <=240.00");
    ASSERT_EQ(error, nullptr);  // the icon is a bitmap: the text after it
    ASSERT_NE(TextAt(L" Value must be <=240.00"), nullptr) << m_rec.Describe();
    EXPECT_EQ(TUiStateMgr::State()->Window(), w);

    Key(TKbPollDriver::KB_DOWN);  // 240.00
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    // 240.00 equals the limit and passes, so the upper bound belongs to the range.
    EXPECT_EQ(m_log, (Log{"refused", "accepted"}));
    EXPECT_FALSE(w->HasError());
    EXPECT_EQ(TextAt(L" Value must be <=240.00"), nullptr);
    auto* n = static_cast<TNumericSpinner*>(w->Spinner());
    EXPECT_FLOAT_EQ(n->CurrentNumericValue(), 240.0f);
}

TEST_F(EditWin, MultiLineMarksEachFailingLineAndRefuses) {
    auto* w = new TInputMultiLineWin(4, 1);
    w->Heading(TString(L"Date\nTime\nLength"));
    TTimeDate d(0, 15, 0, JANUARY, 31, 2024, SUNDAY);
    w->Spinner(new TDateSpinner(d, YYMMDD_24H), 0);
    w->Spinner2(new TTimeSpinner(d, MMDDYY_12H), 0);
    // This spinner starts at 30, outside its 0 to 20, so the third line fails without any typing
    // while the date and the time pass.
    w->Spinner3(new TMinutesSpinner(30, 0, 20), 0);
    Show(w);
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_NE(TextAt(L"12"), nullptr) << m_rec.Describe();  // 00:15 in 12 h
    EXPECT_EQ(m_log, Log{"refused"});
    EXPECT_TRUE(w->IsValid(0));
    EXPECT_TRUE(w->IsValid(1));
    EXPECT_FALSE(w->IsValid(2));
    // The marks are picked by bitmap id from the drawing after the key. Exactly one means that the
    // two valid lines stay unmarked.
    std::vector<PegRect> marks;
    for (const auto& b : m_rec.Bitmaps())
        if (b.bitmapId == 149) marks.push_back(b.rect);
    ASSERT_EQ(marks.size(), 1u) << m_rec.Describe();
    EXPECT_EQ(marks[0].left, 216);
    EXPECT_EQ(marks[0].top, 157);
    EXPECT_NE(TextAt(L"Length"), nullptr);
    // The cursor runs through all three lines: left from the first field
    // reaches the last minute field.
    Key(TKbPollDriver::KB_LEFT);
    // The last entry of the spin list is not a field the cursor stops on, so the last minute field
    // is at Count() - 2.
    EXPECT_TRUE(w->Spinner3()->SpinList()[w->Spinner3()->SpinList().Count() - 2]->IsActive());
}

// A replaced spinner is deleted by its line and leaves the channel: the
// arrows reach only the new one.
TEST_F(EditWin, AReplacedSpinnerLeavesTheChannel) {
    TNumericWin* w = Numeric(12.5f, -10.0f, 1300.0f);
    Show(w);
    // Replaced while the window is showing. The new spinner is a single digit starting at 4: UP
    // makes it 5, and RIGHT has no other field to go to.
    w->Spinner(new TNumericSpinner(0, 9, 4, 1, 1, SPINNER_UNITS_NONE, nullptr, nullptr, nullptr), 0);
    Key(TKbPollDriver::KB_UP);
    Key(TKbPollDriver::KB_RIGHT);
    EXPECT_FLOAT_EQ(w->Spinner()->CurrentNumericValue(), 5.0f);
    // BuildList() collects the fields the channel holds; a single entry means those of the 12.50
    // spinner are gone.
    TTemplateList<TSpinItem> items;
    w->Channel()->BuildList(items);
    EXPECT_EQ(items.Count(), 1u);
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(m_log, Log{"accepted"});
}

// The stand-in editors of the list rows: a refused value keeps the window
// and the stored value, an accepted one goes back with the new value.
TEST_F(EditWin, StandInEditorsKeepOnlyAcceptedValues) {
    // The accepted values are static and outlast a test, so they are set back before 12.50 is
    // expected.
    TUiStateEditStandIn::Reset();
    TUiState* menu = TUiStateMgr::State();
    ASSERT_TRUE(TUiStateMgr::State(TUiStateEditStandIn::OpenNumeric()));
    Settle();
    Key(TKbPollDriver::KB_UP);  // the sign: -12.50, below -10.00
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_NE(TUiStateMgr::State(), menu);
    EXPECT_NE(TextAt(L" Value must be >=-10.00"), nullptr) << m_rec.Describe();
    EXPECT_EQ(std::wstring(TUiStateEditStandIn::Accepted(TUiStateEditStandIn::EDIT_NUMERIC)), L"12.50");
    // Three steps from the sign reach the tens. DOWN turns the 1 into 0, so -12.50 becomes -2.50,
    // which is above the lower limit of -10.00.
    for (int i = 0; i < 3; ++i) Key(TKbPollDriver::KB_RIGHT);
    Key(TKbPollDriver::KB_DOWN);  // -2.50
    Key(TKbPollDriver::KB_RIGHT_SOFT);
    EXPECT_EQ(TUiStateMgr::State(), menu);
    EXPECT_EQ(std::wstring(TUiStateEditStandIn::Accepted(TUiStateEditStandIn::EDIT_NUMERIC)), L"-2.50");

    // The row holds a function and not a state, because each pass needs a new editor. A null value
    // means that only a change of the stored text is checked.
    struct Case {
        TUiState* (*open)();
        TUiStateEditStandIn::EditKindT kind;
        TKbPollDriver::KeyT key;
        bool accepted;
        const wchar_t* value;
    } cases[] = {
        {TUiStateEditStandIn::OpenDateTime, TUiStateEditStandIn::EDIT_DATE_TIME, TKbPollDriver::KB_UP, true,
         nullptr},
        {TUiStateEditStandIn::OpenName, TUiStateEditStandIn::EDIT_NAME, TKbPollDriver::KB_DOWN, true, L"Rite 7"},
        {TUiStateEditStandIn::OpenDuration, TUiStateEditStandIn::EDIT_DURATION, TKbPollDriver::KB_UP, true,
         L"11 hr 30 min"},
        {TUiStateEditStandIn::OpenDuration, TUiStateEditStandIn::EDIT_DURATION, TKbPollDriver::KB_DOWN, true,
         L"1 hr 30 min"},
    };
    // Nothing resets the stored values between rows, and the two duration rows share one of them,
    // so the order of the rows counts.
    for (const Case& c : cases) {
        const std::wstring before = TUiStateEditStandIn::Accepted(c.kind);
        ASSERT_TRUE(TUiStateMgr::State(c.open()));
        Settle();
        Key(c.key);
        Key(TKbPollDriver::KB_RIGHT_SOFT);
        EXPECT_EQ(TUiStateMgr::State() == menu, c.accepted) << int(c.kind);
        if (c.value != nullptr) EXPECT_EQ(std::wstring(TUiStateEditStandIn::Accepted(c.kind)), c.value);
        else EXPECT_NE(std::wstring(TUiStateEditStandIn::Accepted(c.kind)), before);
    }
}

TEST_F(EditWin, OutOfRangeLinesAndAMissingSpinnerAreInternalErrors) {
    TNumericWin w(1);
    w.SetHeading(TNumericWin::HEADER_1, TString(L"Second"), 0);
    EXPECT_EQ(std::wstring(w.Heading().SafeString(1)), L"Second");
    // The recorder counts asserts and lets the test go on: a valid line adds none, and each line
    // past the end adds one.
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    w.SetHeading(static_cast<TNumericWin::HeaderLineT>(2), TString(L"x"), 1);
    EXPECT_EQ(TAssertRecorder::Count(), 1u);
    w.SetFooter(static_cast<TNumericWin::FooterLineT>(3), TString(L"x"));
    EXPECT_EQ(TAssertRecorder::Count(), 2u);
    // No spinner was set, so validation fails and the assert names the window's class. The entry
    // window below behaves the same way.
    EXPECT_FALSE(w.ValidateData());
    EXPECT_TRUE(TAssertRecorder::Has("'TNumericWin'"));
    TInputEntryWin e(2, 10, 130, 160, 239);
    EXPECT_FALSE(e.ValidateData());
    EXPECT_TRUE(TAssertRecorder::Has("'TInputEntryWin'"));
    TAssertRecorder::Clear();
}

}  // namespace
