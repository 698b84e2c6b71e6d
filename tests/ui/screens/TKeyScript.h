#pragma once
#include <set>
#include <string>
#include <vector>

#include "TScreenView.h"
#include "TUiHarness.h"

// Screen tests written as key scripts, in the notation of the user journeys:
//   L R U D < > M S   left soft, right soft, up, down, left, right, Menu,
//                     Status; a key may be followed by xN (Dx7: seven times)
//   #1234             the number typed into the current numeric spinner:
//                     right-aligned (leading zeros) onto the digit fields
//                     from the active one on, each field stepped up with U
//                     to its digit (read back after each press), then >;
//                     after "Retry" the cursor is where it was left, so
//                     move it back first (<x3 #1234)
//   ~N                N UI ticks (0.5 s each; ~ alone is one)
//   +Nms, +Ns         the clock steps on (the millisecond tick count and the
//                     system clock), without UI ticks
// Blanks separate nothing and may be used freely. Every key press is kept
// as a board key name (Taps()), so a board test can replay the same run
// with `zpk-board key ROOT tap NAME`, 250 ms or more apart.
//
// The fit walk (tests/ui/screens/FitWalk.cmake): with ZPK_FIT_REPORT=FILE,
// after every key, tick run and opened screen the whole screen is drawn
// again and its texts checked to fit (PegDrawRecorder::FitFaults); each new
// fault is a "fault" line of FILE, and each test adds a "walked" line. With
// ZPK_FIT_LANGUAGE=N the screens come in the language of index N. To look
// at them: ZPK_FIT_PICS=DIR keeps the LCD frame of each new fault,
// ZPK_FIT_EVERY=DIR that of each check (N counts them) and ZPK_FIT_SHOTS=DIR
// that of each test's end, as DIR/SUITE.TEST[-N].fb (`zpk-board fb` makes a
// picture of ROOT/board/lcd.fb); the first two only while ZPK_FIT_REPORT
// is set.
//
// The fixture starts the UI object on the program's home screens (the main
// menu, index 0 selected). Arrange() runs before the start: fixtures set the
// settings, the live program and the sensors there.
class TKeyScript : public TUiHarness {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void Arrange() {}
    // A four-port unit (from Arrange): the manufacturing settings with model
    // type 1, written as a PC writes file 24, the battery-backed copy with
    // them. The test's end restores the two-port defaults, so the tests
    // after it in the process see the model they expect.
    void FourPortModel();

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
    void CheckFit();
    // The LCD frame into the directory the variable names, if set.
    void KeepScreen(const char* dirVariable, const std::string& suffix) const;

    std::set<std::string> m_fitFaults;
    unsigned m_fitChecks = 0;

    std::vector<std::string> m_taps;
    bool m_fourPorts = false;
};
