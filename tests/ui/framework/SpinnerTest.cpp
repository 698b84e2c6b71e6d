// The spin items, the spin channel, the value spinners and the spin line.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "TAssertRecorder.h"
#include "TCharSpinItem.h"
#include "TConstSpinItem.h"
#include "TDateSpinner.h"
#include "TFixedPointEdit.h"
#include "TInputEntry.h"
#include "TLanguageManager.h"
#include "TMinutesSpinner.h"
#include "TNumberSpinItem.h"
#include "TNumericSpinner.h"
#include "TSpinChannel.h"
#include "TTextSpinItem.h"
#include "TTextSpinner.h"
#include "TTimeSpinner.h"
#include "TUiTestScreen.h"

namespace {

// The fields of a spinner, the active one in brackets, joined by blanks.
std::wstring Fields(const TSpinner& s) {
    // Joined text lets one comparison check the order, the content and the active field together.
    // With none active, no brackets appear.
    std::wstring out;
    const auto& items = s.SpinList();
    for (unsigned long i = 0; i < items.Count(); ++i) {
        if (!out.empty()) out += L' ';
        TString t = const_cast<TSpinItem*>(items[i])->String();
        out += items[i]->IsActive() ? L"[" + std::wstring(t) + L"]" : std::wstring(t);
    }
    return out;
}

// A spinner over items the test builds.
class TItemsSpinner : public TSpinner {
public:
    // Lets a test put together any sequence of fixed and spinnable items.
    void Push(TSpinItem* item) { AddItem(item); }
    // Accepts whatever the items hold and counts the calls, so a test can tell how often the
    // channel validated this spinner.
    char Validate() override {
        ++m_validated;
        return 1;
    }
    int m_validated = 0;
};

// Puts the language at index 0 and empties the assertion record before each test, since the tests
// compare displayed text and count assertions from zero.
class Spinners : public ::testing::Test {
protected:
    void SetUp() override {
        lngMgrG.Init();
        lngMgrG.LanguageIx(0);
        TAssertRecorder::Clear();
    }
};

TEST_F(Spinners, ItemsWrapAndReadAsTheirTables) {
    // A digit from 0 to 9 that starts at 9, so one step up has to wrap to 0 and one step down has
    // to wrap back.
    TNumberSpinItem digit(0, 9, 9, 1, 1, 1);
    digit.Up();
    EXPECT_EQ(digit.Value(), 0);
    digit.Down();
    EXPECT_EQ(digit.Value(), 9);

    // Two digits at least: the wrap from 12 to 1 must read "01", not "1".
    TNumberSpinItem month(1, 12, 12, 2, 2, 1);
    month.Up();
    EXPECT_EQ(std::wstring(month.String()), L"01");
    month.Down();
    EXPECT_EQ(std::wstring(month.String()), L"12");
    // Swapped bounds, a value clamped; String(t) sets without a bound check.
    TNumberSpinItem swapped(12, 1, 40, 0, 2, 0);
    // The bounds 12 and 1 are put in order and 40 is clamped to 12. The zeros passed for minimum
    // digits and grouping read back as 1.
    EXPECT_EQ(swapped.Min(), 1);
    EXPECT_EQ(swapped.Value(), 12);
    EXPECT_EQ(swapped.MinDigits(), 1);
    EXPECT_EQ(swapped.Grouping(), 1);
    swapped.String(TString(L"77"));
    EXPECT_EQ(swapped.Value(), 77);
    // 70000 does not fit in 16 bits, so the text is refused and 77 stays.
    swapped.String(TString(L"70000"));
    EXPECT_EQ(swapped.Value(), 77);

    // Two steps up lead from minus to plus and back, so the sign table wraps like a number does.
    TCharSpinItem sign(TNumericSpinner::m_signChars, TString(L"-"), L'0', 1);
    EXPECT_EQ(std::wstring(sign.String()), L"-");
    sign.Up();
    EXPECT_EQ(std::wstring(sign.String()), L"+");
    sign.Up();
    EXPECT_EQ(std::wstring(sign.String()), L"-");
    // A text that is not in the table falls back to "0".
    TCharSpinItem unknown(TNumericSpinner::m_numericChars, TString(L"x"), 0, 1);
    EXPECT_EQ(std::wstring(unknown.String()), L"0");
    TStringList widest;
    unknown.WidestStrings(widest);
    EXPECT_EQ(widest.Count(), 10u);

    // The zero message ends the list, so this one has two choices.
    const ELngMess list[] = {ELngMess(508), ELngMess(509), ELngMess(0)};
    TTextSpinItem choice(list, 1, 1);
    EXPECT_EQ(std::wstring(choice.String()), L"P");
    // From index 1, the last entry, up wraps to message 508 at index 0.
    choice.Up();
    EXPECT_EQ(choice.StringID(), 508u);
    // Setting by text looks the entry up: "P" is at index 1.
    choice.String(TString(L"P"));
    EXPECT_EQ(choice.Index(), 1);
    // Without a list there is nothing to choose, so the channel has to pass over such an item.
    TTextSpinItem lone(nullptr, 0, 1);
    EXPECT_FALSE(lone.CanSpin());
}

TEST_F(Spinners, ChannelMovesOverSpinnableItemsAndValidatesAfterEverySpin) {
    // Each row gives which items can spin, the start index, the keys to press and the index that
    // must end up active.
    struct Case {
        const char* what;
        std::vector<bool> spinnable;  // per item
        u16 start;
        const char* keys;  // L, R
        u16 active;
    } cases[] = {
        {"start 0 on a fixed item 0: the last spinnable", {false, true, true, false}, 0, "", 2},
        {"start on a spinnable item", {false, true, true, true}, 2, "", 2},
        {"right from the last reaches the first past the fixed sign", {false, true, true, false}, 2, "R", 1},
        {"left from the first reaches the last", {false, true, false, true}, 1, "L", 3},
        {"right then left", {true, true, true}, 0, "RRL", 1},
        {"a lone spinnable item ignores left and right", {false, true, false}, 1, "LRLR", 1},
    };
    for (const Case& c : cases) {
        auto* s = new TItemsSpinner;
        for (bool sp : c.spinnable) {
            // Number items can spin and constant items cannot, which turns the row's flags into a
            // real sequence.
            if (sp) {
                s->Push(new TNumberSpinItem(0, 9, 0, 1, 1, 1));
            } else {
                s->Push(new TConstSpinItem(TString(L"."), 1));
            }
        }
        TSpinChannel channel(c.start);
        // Add returns the number of items in the channel, counting the fixed ones too.
        EXPECT_EQ(channel.Add(s), c.spinnable.size()) << c.what;
        // Moves skip fixed items and wrap at the ends: with items 1 and 2 spinnable, right from 2
        // passes 3 and 0 and stops at 1. "RRL" from 0 goes 1, 2, 1.
        for (const char* k = c.keys; *k; ++k) (*k == 'L') ? channel.Left() : channel.Right();
        EXPECT_EQ(channel.Index(), c.active) << c.what;
        int active = 0;
        // Adding up the flags catches an old item left active after a move, which checking the new
        // one alone would miss.
        for (unsigned long i = 0; i < s->SpinList().Count(); ++i) active += s->SpinList()[i]->IsActive();
        EXPECT_EQ(active, 1) << c.what;
        EXPECT_TRUE(s->SpinList()[c.active]->IsActive()) << c.what;
        delete s;
    }

    // Up and down spin the active item of the sequence over two spinners,
    // then validate each spinner once.
    TItemsSpinner a, b;
    a.Push(new TNumberSpinItem(0, 9, 5, 1, 1, 1));
    b.Push(new TNumberSpinItem(0, 9, 5, 1, 1, 1));
    TSpinChannel channel(0);
    channel.Add(&a);
    // The count runs on over both spinners, so the item of b has index 1 and one step right
    // reaches it.
    EXPECT_EQ(channel.Add(&b), 2);
    channel.Right();
    channel.Up();
    channel.Up();
    channel.Down();
    // The item of b went 5, 6, 7, 6, while the inactive item of a kept its 5.
    EXPECT_EQ(std::wstring(Fields(b)), L"[6]");
    EXPECT_EQ(std::wstring(Fields(a)), L"5");
    // Three spins validate both spinners three times; the step right adds nothing, as it changes
    // no value.
    EXPECT_EQ(a.m_validated, 3);
    EXPECT_EQ(b.m_validated, 3);
    channel.Index(0);
    EXPECT_EQ(channel.Index(), 0);
    // A channel without items must take keys without touching a list entry, and its index stays 0.
    TSpinChannel empty(0);
    empty.Up();
    empty.Left();
    EXPECT_EQ(empty.Index(), 0);
}

TEST_F(Spinners, FixedPointFieldsValueAndMessages) {
    // The field text shows which positions a value and its range produce, and where a start index
    // of 0 ends up when the first field is fixed.
    struct Case {
        const char* what;
        float value, minimum, maximum;
        unsigned char places;
        const wchar_t* fields;  // after the channel's initialisation
    } cases[] = {
        {"signed range: sign field plus", 12.5f, -10.0f, 1300.0f, 2, L"[+] 0 0 1 2 . 5 0"},
        {"all negative: fixed minus, the last digit active", -2.5f, -5.0f, -1.0f, 1, L"- 2 . [5]"},
        {"0 places: no sign, no point", 12.0f, 0.0f, 100.0f, 0, L"[0] 1 2"},
        {"7 places print 6 decimals, the extra position a leading zero", 1.5f, 0.0f, 9.0f, 7,
         L"[0] 1 . 5 0 0 0 0 0"},
        {"not a number becomes the minimum", NAN, 0.25f, 9.0f, 2, L"[0] . 2 5"},
    };
    for (const Case& c : cases) {
        TNumericSpinner s(new TFixedPointEdit(c.value, c.minimum, c.maximum, c.places, TString()), SPINNER_UNITS_NONE,
                          nullptr, nullptr, nullptr, nullptr);
        TSpinChannel channel(0);
        channel.Add(&s);
        // The maximum sets the number of whole digits: 1300 gives four, so 12.5 reads 0 0 1 2 . 5
        // 0, while 100 without decimals gives three, 0 1 2.
        EXPECT_EQ(Fields(s), c.fields) << c.what;
        EXPECT_TRUE(s.Validate()) << c.what;
        // The channel is declared after the spinner and destroyed before it, so the spinner has to
        // let go of it first.
        s.SetSpinChannel(nullptr);
    }

    // Sign to minus: -12.50, below the minimum -10.00: refused with text 30.
    // From 2.50 the minus gives -2.50, which is inside.
    auto* s = new TNumericSpinner(new TFixedPointEdit(12.5f, -10.0f, 1300.0f, 2, TString(L"ft")), SPINNER_UNITS_LABEL,
                                  nullptr, nullptr, nullptr, nullptr);
    TSpinChannel channel(0);
    channel.Add(s);
    EXPECT_EQ(Fields(*s), L"[+] 0 0 1 2 . 5 0 ft");
    // Index 0 is the sign field, so one step up turns plus into minus and leaves the digits alone.
    channel.Up();
    EXPECT_FLOAT_EQ(s->CurrentNumericValue(), -12.5f);
    EXPECT_FALSE(s->Validate());
    EXPECT_EQ(std::wstring(s->Error()), L"\u2600 Value must be >=-10.00");
    // Three steps from the sign at index 0 pass the two leading zeros and reach the tens digit, 1.
    // Taking it to 0 turns -12.50 into -2.50.
    for (int i = 0; i < 3; ++i) channel.Right();
    channel.Down();  // 0 0 0 2 . 5 0
    EXPECT_FLOAT_EQ(s->CurrentNumericValue(), -2.5f);
    EXPECT_TRUE(s->Validate());
    EXPECT_EQ(std::wstring(s->Range()), L"-10.00 to 1300.00 ft");
    // The field text is read with the C locale's point in any process locale.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Where the German locale is not installed, setlocale returns null and this check simply
    // repeats under the old one. EXPECT does not stop the test, so the locale is still put back
    // afterwards.
    EXPECT_FLOAT_EQ(s->CurrentNumericValue(), -2.5f);
    if (german != nullptr) std::setlocale(LC_NUMERIC, "C");
    delete s;

    // 240.00: the first digit up gives 340.00, invalid, text 31 with 240.00.
    TNumericSpinner big(new TFixedPointEdit(240.0f, 0.0f, 240.0f, 2, TString()), SPINNER_UNITS_NONE, nullptr,
                        nullptr, nullptr, nullptr);
    TSpinChannel c2(0);
    c2.Add(&big);
    EXPECT_EQ(Fields(big), L"[2] 4 0 . 0 0");
    c2.Up();
    EXPECT_FLOAT_EQ(big.CurrentNumericValue(), 340.0f);
    EXPECT_FALSE(big.Validate());
    EXPECT_EQ(std::wstring(big.Error()), L"\u2600 Value must be <=240.00");
    EXPECT_FLOAT_EQ(big.FixedPoint()->Value(), 240.0f);  // Validate leaves the value alone
    EXPECT_EQ(std::wstring(big.Range()), L"0.00 to 240.00");  // no unit, no trailing blank
    // Three steps take the hundreds digit from 3 to 0, giving 40.00. No Validate call follows
    // here: the channel's own validation after the spin has to clear the error.
    c2.Down();
    c2.Down();
    c2.Down();
    EXPECT_TRUE(big.Error().IsEmpty());

    // Integer mode with a unit label in group 2.
    const ELngMess minutes[] = {ELngMess(43), ELngMess(0)};
    TNumericSpinner n(0, 100, 12, 1, 3, SPINNER_UNITS_LABEL, minutes, nullptr, nullptr);
    // In integer mode the number is a single item rather than one item for each digit, so with the
    // label there are two.
    EXPECT_EQ(n.SpinList().Count(), 2u);
    EXPECT_EQ(n.SpinList()[1]->Grouping(), 2);
    EXPECT_FLOAT_EQ(n.CurrentNumericValue(), 12.0f);
    // 12 lies below the new minimum of 20 and is raised to it, which leaves no error behind.
    n.SetNewRange(static_cast<u16>(20), static_cast<u16>(50));
    EXPECT_FLOAT_EQ(n.CurrentNumericValue(), 20.0f);
    EXPECT_TRUE(n.Error().IsEmpty());
    EXPECT_EQ(n.CurrentUnitsStringID(), 43u);
    // This has to come before the unit list below, which raises an assertion on purpose.
    EXPECT_EQ(TAssertRecorder::Count(), 0u);

    // A unit list (kind 2) is not built: an internal error.
    TNumericSpinner list(0, 9, 1, 1, 1, SPINNER_UNITS_LIST, minutes, nullptr, nullptr);
    // The single quotes belong to the recorded module name, and Has compares the whole string.
    EXPECT_TRUE(TAssertRecorder::Has("'TNumericSpinner'"));
}

TEST_F(Spinners, FixedPointGridAndDigitCount) {
    // A nonzero down moves a value to the next lower grid step and zero to the next higher, so
    // -1.555 goes down to -1.56. Values already on the grid, such as 1300, stay.
    struct Case {
        float v;
        unsigned char places;
        char down;
        float expected;
    } grid[] = {{0.004f, 2, 0, 0.01f}, {99.999f, 2, 1, 99.99f}, {-1.555f, 2, 1, -1.56f}, {1300.0f, 2, 1, 1300.0f},
                {-10.0f, 2, 0, -10.0f}};
    for (const Case& c : grid) {
        EXPECT_FLOAT_EQ(TFixedPointEdit::RoundingOff(c.v, c.places, c.down), c.expected) << c.v;
    }
    // The minimum is rounded up and the maximum down, so the bounds on the grid never reach
    // outside those given.
    TFixedPointEdit e(5.0f, 0.004f, 99.999f, 2, TString());
    EXPECT_FLOAT_EQ(e.Minimum(), 0.01f);
    EXPECT_FLOAT_EQ(e.Maximum(), 99.99f);
    // The maximum 99.99 needs two whole digits and two decimals.
    EXPECT_EQ(e.Digits(), 4);
    // Whole digits plus places: 1300 with 2 places gives 4 + 2 = 6. Minus five with 9 places gives
    // 8, which is 1 + 7, so the places are capped at 7; zero gives 0.
    struct Count {
        float v;
        unsigned long places;
        u16 digits;
    } counts[] = {{0.0f, 2, 0}, {1300.0f, 2, 6}, {999.99f, 2, 5}, {1000.0f, 7, 11}, {430.0f, 7, 10}, {-5.0f, 9, 8}};
    for (const Count& c : counts) EXPECT_EQ(TFixedPointEdit::DigitCount(c.v, c.places), c.digits) << c.v;
}

TEST_F(Spinners, TextSpinnerFreeTextAndChoice) {
    TTextSpinner name(TString(L"Site 7"), 16);
    // There is one item for each of the 16 positions, although the text has only six characters;
    // String() leaves the padding out.
    EXPECT_EQ(name.SpinList().Count(), 16u);
    EXPECT_EQ(std::wstring(name.String()), L"Site 7");
    TTextSpinner cut(TString(L"ABCDEFGH"), 4);
    EXPECT_EQ(std::wstring(cut.String()), L"ABCD");

    const ELngMess formats[] = {ELngMess(501), ELngMess(502), ELngMess(503), ELngMess(504), ELngMess(505),
                                ELngMess(0)};
    TTextSpinner choice(formats, 7, ELngMess(0));
    // The start index 7 lies past the five entries, yet the spinner must still stand on a valid
    // one, here 503.
    EXPECT_EQ(choice.CurrentStringID(), 503u);
    EXPECT_EQ(choice.SpinList().Count(), 1u);
    const ELngMess sizes[] = {ELngMess(508), ELngMess(0)};
    TTextSpinner labelled(sizes, 0, ELngMess(43));
    // ASSERT ends the test here if the label is missing, before the next line reads item 1.
    ASSERT_EQ(labelled.SpinList().Count(), 2u);
    EXPECT_EQ(labelled.SpinList()[1]->Grouping(), 2);
}

TEST_F(Spinners, DateDayFollowsMonthAndYearAndALinkedFormatReordersTheFields) {
    // January 31 in a leap year: stepping the month and then the year makes the day too large
    // twice, and it has to shrink to 29 and then to 28.
    TTimeDate d(0, 0, 0, JANUARY, 31, 2024, SUNDAY);
    auto* date = new TDateSpinner(d, MMDDYY_24H);
    TSpinChannel channel(0);
    channel.Add(date);
    EXPECT_EQ(Fields(*date), L"[01] / 31 / 2024");
    channel.Up();  // month 2
    EXPECT_EQ(date->Date().m_day, 29);
    EXPECT_EQ(Fields(*date), L"[02] / 29 / 2024");
    // The slashes are fixed items, so two steps lead from the month over the day to the year.
    channel.Right();
    channel.Right();
    channel.Down();  // year 2023
    EXPECT_EQ(date->Date().m_day, 28);
    EXPECT_EQ(date->Date().m_year, 2023);
    channel.Right();  // wraps to the month
    EXPECT_EQ(channel.Index(), 0);
    delete date;

    // Linked to a format choice on another line of the same channel.
    const ELngMess formats[] = {ELngMess(501), ELngMess(502), ELngMess(503), ELngMess(504), ELngMess(505),
                                ELngMess(506), ELngMess(0)};
    // Index 1 is message 502, month first with a 24-hour clock, as the first field checks below
    // show.
    TTextSpinner format(formats, 1, ELngMess(0));
    TTimeDate jan(0, 30, 18, JANUARY, 31, 2024, SUNDAY);
    TDateSpinner linked(jan, &format);
    TTimeSpinner time(jan, &format);
    TSpinChannel c2(0);
    // The format goes in first, so its item has index 0 and is the one that up changes. This is
    // also why the linked fields show no brackets.
    c2.Add(&format);
    c2.Add(&linked);
    c2.Add(&time);
    EXPECT_EQ(Fields(linked), L"01 / 31 / 2024");
    EXPECT_EQ(Fields(time), L"18 : 30");
    c2.Up();  // 503 "yy/mm/dd 12h"
    // Nothing is called on the date or time spinner in between: the channel's spin of the format
    // alone must reorder them.
    EXPECT_EQ(Fields(linked), L"2024 / 01 / 31");
    EXPECT_EQ(Fields(time), L"06 : 30 P");
    c2.Up();  // 504
    EXPECT_EQ(format.CurrentStringID(), 504u);
    EXPECT_EQ(Fields(linked), L"2024 / 01 / 31");
    EXPECT_EQ(Fields(time), L"18 : 30");
    // The hour was shown as 06 P on the way, but the stored time keeps 18.
    EXPECT_EQ(time.Time().m_hour, 18);
}

TEST_F(Spinners, TimeInTwelveHourForm) {
    // Both hours shown as 12 are covered: 0 reads 12 A and 12 reads 12 P. From 13 on, 12 is taken
    // off, so 23 reads 11 P.
    struct Case {
        u8 hour, minute;
        const wchar_t* fields;
    } cases[] = {{0, 15, L"[12] : 15 A"}, {12, 15, L"[12] : 15 P"}, {23, 59, L"[11] : 59 P"}, {13, 0, L"[01] : 00 P"}};
    for (const Case& c : cases) {
        TTimeSpinner t(TTimeDate(0, c.minute, c.hour, JANUARY, 1, 2024, SUNDAY), MMDDYY_12H);
        TSpinChannel channel(0);
        channel.Add(&t);
        EXPECT_EQ(Fields(t), c.fields);
        EXPECT_TRUE(t.Validate());
        // Reads the hour back from the fields in 24-hour form, so 12 A must return as 0 and 11 P
        // as 23.
        EXPECT_EQ(t.Time().m_hour, c.hour);
        EXPECT_EQ(t.Time().m_minute, c.minute);
    }
    TTimeSpinner t24(TTimeDate(0, 5, 7, JANUARY, 1, 2024, SUNDAY), DDMMYY_24H);
    // No channel was attached, so no field is active.
    EXPECT_EQ(Fields(t24), L"07 : 05");
    EXPECT_FALSE(t24.IsTwelveHour());
}

TEST_F(Spinners, DurationDigitsByMaximumAndBounds) {
    // The bounds are given larger first; the range text below still has to run from 30 min to 24
    // hr.
    TMinutesSpinner d(90, 1440, 30);
    TSpinChannel channel(0);
    channel.Add(&d);
    EXPECT_EQ(Fields(d), L"[0] 1  hr  30  min");
    EXPECT_TRUE(d.Validate());
    EXPECT_EQ(d.Minutes(), 90u);
    EXPECT_EQ(std::wstring(d.Range()), L"30 min to 24 hr");
    TMinutesSpinner three(5, 0, 6000);
    // The maximum sets the hour digits: 6000 minutes are 100 hours, three digits, and with "hr",
    // the minutes and "min" that makes six items. 120 minutes are 2 hours, one digit and four
    // items.
    EXPECT_EQ(three.SpinList().Count(), 6u);
    TMinutesSpinner one(5, 0, 120);
    EXPECT_EQ(one.SpinList().Count(), 4u);

    // 31 h 30 min is above 1440 minutes.
    for (int i = 0; i < 3; ++i) channel.Up();
    // The tens digit of the hours went from 0 to 3, so the fields now hold 31 * 60 + 30 = 1890
    // minutes. Minutes() returns that value even though it is refused.
    EXPECT_FALSE(d.Validate());
    EXPECT_EQ(d.Minutes(), 31u * 60 + 30);
    EXPECT_EQ(std::wstring(d.Error()), L"\u2600 Value Outside of Range");
    EXPECT_FLOAT_EQ(d.CurrentNumericValue(), 31.0f * 60 + 30);
    for (int i = 0; i < 4; ++i) channel.Down();  // the tens digit wraps from 0 to 9: 91 hr
    EXPECT_FALSE(d.Validate());
    // Nine steps take the tens digit from 9 to 0, which gives 1 hr 30 min again.
    for (int i = 0; i < 9; ++i) channel.Down();  // back to 0 1 hr 30 min
    EXPECT_TRUE(d.Validate());
    EXPECT_EQ(d.Minutes(), 90u);
}

// The spin line on a window of its own colour, through the draw recorder.
class SpinLine : public TUiFixture {
protected:
    // Adds to the window fixture the same language and empty assertion record that the Spinners
    // tests start from.
    void SetUp() override {
        TUiFixture::SetUp();
        lngMgrG.Init();
        lngMgrG.LanguageIx(0);
        TAssertRecorder::Clear();
    }
    // The line becomes a child of the test window, so it is drawn with it; the tests never delete
    // it themselves.
    TInputEntry* Line(const PegRect& r, char centring) {
        auto* line = new TInputEntry(r, centring, 0);
        m_win->Add(line);
        return line;
    }
    // The empty callback draws nothing of its own, so the record shows the window as it stands.
    // The tests rely on it holding the latest paint only, as they look for bitmaps that are gone.
    void Redraw() { Paint([](PegThing&) {}); }
    std::vector<u32> BitmapIds() const {
        std::vector<u32> ids;
        for (const auto& c : m_rec.Bitmaps()) ids.push_back(c.bitmapId);
        return ids;
    }
    bool HasBitmap(u32 id) const {
        for (u32 b : BitmapIds())
            if (b == id) return true;
        return false;
    }
};

TEST_F(SpinLine, ScrollsWithItsIndicatorsAndGivesHigherGroupsRoom) {
    auto* s = new TItemsSpinner;
    for (int i = 0; i < 10; ++i) s->Push(new TNumberSpinItem(0, 9, static_cast<u16>(i), 1, 1, 1));
    TInputEntry* line = Line(PegRect(10, 130, 229, 160), 0);
    // Shows four of the ten fields at a time, so the line has to scroll.
    line->Spinner(s, 4);
    TSpinChannel channel(0);
    channel.Add(s);
    Redraw();
    // Bitmap 104 is drawn while fields are hidden before the first shown one, and 105 while fields
    // are hidden after the last. At the start only the second holds.
    EXPECT_FALSE(HasBitmap(104));
    EXPECT_TRUE(HasBitmap(105));
    EXPECT_TRUE(HasBitmap(106));  // the active field's marks
    EXPECT_TRUE(HasBitmap(103));
    for (int i = 0; i < 4; ++i) channel.Right();
    Redraw();
    // Field 4 is active and four fit, so the line scrolls just far enough to show 1 to 4.
    EXPECT_EQ(line->FirstShown(), 1);
    EXPECT_TRUE(HasBitmap(104)) << m_rec.Describe();
    EXPECT_TRUE(HasBitmap(105));
    EXPECT_NE(m_rec.FindText(L"4"), nullptr);
    EXPECT_EQ(m_rec.FindText(L"0"), nullptr);
    for (int i = 0; i < 5; ++i) channel.Right();
    Redraw();
    // With field 9 active the line shows 6 to 9, and nothing is left after the last.
    EXPECT_EQ(line->FirstShown(), 6);
    EXPECT_TRUE(HasBitmap(104));
    EXPECT_FALSE(HasBitmap(105));
    // The active field is drawn in style 2 (font 36, white), a blank
    // spinnable field as "_".
    const auto* active = m_rec.FindText(L"9");
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->fontId, 36u);

    // A higher group than the first shown field: 20 px more.
    auto* g = new TItemsSpinner;
    g->Push(new TNumberSpinItem(0, 9, 1, 1, 1, 1));
    g->Push(new TNumberSpinItem(0, 9, 1, 1, 1, 1));
    g->Push(new TConstSpinItem(TString(L"0"), 2));
    g->Push(new TCharSpinItem(TTextSpinner::m_alphaNumChars, TString(L" "), 0, 1));
    // A shown count of 0 shows all the items, here four.
    line->Spinner(g, 0);
    TSpinChannel c2(0);
    c2.Add(g);
    Redraw();
    const auto& x = line->Positions();
    // Positions holds the start of each shown field plus the end of the last, so four fields give
    // five entries.
    ASSERT_EQ(x.size(), 5u);
    EXPECT_EQ(x[0], 10);
    // The third field is the one in group 2, so its slot is 20 wider than that of the digit before
    // it.
    EXPECT_EQ(x[3] - x[2], x[2] - x[1] + 20);
    EXPECT_NE(m_rec.FindText(L"_"), nullptr);
}

TEST_F(SpinLine, AWideLineStartsAtTheLeftAndShownCountIsCappedAndFontsAre35Or36) {
    TInputEntry* line = Line(PegRect(10, 130, 239, 160), 1);
    line->Spinner(new TTextSpinner(TString(L"WWWWWWWWWWWWWWWW"), 16), 0);
    TSpinChannel channel(0);
    channel.Add(line->Spinner());
    Redraw();
    ASSERT_EQ(line->Positions().size(), 17u);
    // Sixteen wide letters need more room than the line has, so centring them would put the start
    // left of the line's edge at 10.
    EXPECT_EQ(line->Positions()[0], 10);  // centring offset clamped at 0
    EXPECT_NE(m_rec.FindText(L"W"), nullptr);
    // Centred when it fits.
    line->Spinner(new TTextSpinner(TString(L"AB"), 2), 0);
    Redraw();
    EXPECT_GT(line->Positions()[0], 10);

    // More shown than items: all the items, no phantom fields.
    line->Spinner(new TTextSpinner(TString(L"AB"), 2), 9);
    // The count asked for is 9, but it must not exceed the two items, or fields past the end of
    // the list would be drawn.
    EXPECT_EQ(line->ShownCount(), 2);
    Redraw();
    EXPECT_EQ(line->Positions().size(), 3u);

    // Font 35 is accepted silently, which is checked before 34 raises an assertion. The refused 34
    // leaves 35 in place.
    line->FontID(35);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    line->FontID(34);
    EXPECT_TRUE(TAssertRecorder::Has("'TInputEntry'"));
    EXPECT_EQ(line->FontID(), 35u);
}

}  // namespace
