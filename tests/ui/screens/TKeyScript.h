#pragma once
#include <string>
#include <vector>

#include "TUiHarness.h"

// What the screen shows, read back from its text model (TScreenModel).
struct TScreenView {
    struct RowT {
        long tag = -1;
        bool enabled = true;
        bool checked = false;
        bool selected = false;
        std::vector<std::string> texts;
        std::string Text(size_t i) const { return i < texts.size() ? texts[i] : std::string(); }
    };
    struct IconT {
        std::string caption;
        bool selected = false;
    };

    std::string kind;  // the window's kind, e.g. "select-list-window"
    std::string title;
    bool dynamicTitle = false;
    std::vector<std::string> headings;
    std::vector<RowT> rows;
    std::vector<IconT> icons;
    std::vector<std::string> spin;  // the active field in brackets
    std::vector<std::string> other;  // other lines as written: KIND "TEXT"...
    std::string left, right;  // the prompts; "" when hidden
    std::string text;  // the model as written

    static TScreenView Parse(const std::string& model);
    const RowT* Row(long tag) const;
    long SelectedTag() const;  // -1 when no row is selected
    int SelectedIcon() const;  // -1 when no icon is selected
    std::vector<long> Tags() const;
    std::vector<long> EnabledTags() const;
    // Whether any line of other parts shows the text.
    bool Shows(const std::string& text) const;
};

// Screen tests written as key scripts, in the notation of the user journeys:
//   L R U D < > M S   left soft, right soft, up, down, left, right, Menu,
//                     Status; a key may be followed by xN (Dx7: seven times)
//   #1234             the number typed into the current numeric spinner:
//                     from its active field, each digit field is stepped up
//                     to its digit (read back after each press), then >
//   ~N                N UI ticks (0.5 s each; ~ alone is one)
//   +Nms, +Ns         the clock steps on (the millisecond tick count and the
//                     system clock), without UI ticks
// Blanks separate nothing and may be used freely. Every key press is kept
// as a board key name (Taps()), so a board test can replay the same run
// with `zpk-board key ROOT tap NAME`, 250 ms or more apart.
//
// The fixture starts the UI object on the program's home screens (the main
// menu, index 0 selected). Arrange() runs before the start: fixtures set the
// settings, the live program and the sensors there.
class TKeyScript : public TUiHarness {
protected:
    void SetUp() override;
    virtual void Arrange() {}

    // Runs the script; a token it cannot run fails the test and stops it.
    void Keys(const std::string& script);
    void Key(TKbPollDriver::KeyT k);
    void UiTicks(unsigned n);
    void StepClockMs(u32 ms);
    // Pushes a screen over the current one, as a menu would.
    void Open(TUiState* s);

    TScreenView Screen() const;
    const std::vector<std::string>& Taps() const { return m_taps; }
    // Beeps sounded since the start.
    size_t Beeps() const;

    static const char* BoardKeyName(TKbPollDriver::KeyT k);
    // The key of a script character; KB_NONE for none.
    static TKbPollDriver::KeyT KeyOf(char c);

private:
    bool TypeNumber(const std::string& digits);

    std::vector<std::string> m_taps;
};
