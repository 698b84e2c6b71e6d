#pragma once
#include "TDataDef.h"
#include "TString.h"
#include "TextIds.h"
#include "Types.h"

class TUiState;

// Where a running wizard returns to, and the rules its first step follows:
//   - the home is the one its caller gave, or else the state under the
//     first step when that step's right key is first pressed (TakeHome);
//   - the first step's left prompt reads "Skip" when a home was given,
//     "Cancel" otherwise, and its left key returns to the home when it is
//     set, else to the state below (Leave);
//   - every later step carries the title and left icon of the step before
//     it (Follow / CopyTitle);
//   - the first step's destructor ends the wizard (End).
// One wizard of a family runs at a time: Begin refuses a second one.
// TWizardContext adds the family's record.
class TWizardHome {
public:

    TWizardHome();

    // False (a broken invariant, reported) while a wizard runs.
    bool Begin(TUiState* home);
    void End();
    bool IsRunning() const { return m_running; }
    TUiState* Home() const { return m_home; }
    bool HomeGiven() const { return m_given; }

    // Text id of the first step's left prompt.
    u32 LeftPromptText() const { return m_given ? kTextSkip : kTextCancel; }
    // At the first step's right key: the home becomes the state under it
    // when none was given.
    void TakeHome(TUiState* first);
    // The first step's left key: the home, else the state below it.
    TUiState* Leave(TUiState* first) const;
    // How many states lie between the current state and the home, as the
    // home level of a state pushed on top (verify Yes); 1 when the home is
    // not on the stack.
    short LevelAboveHome() const;

    // next gets from's title and left icon and the home level; returns next.
    static TUiState* Follow(TUiState* from, TUiState* next, short homeLevel);
    static void CopyTitle(const TUiState* from, TUiState* to);
    // The home a wizard ends at shows the wizard's title (the text only)
    // until the home builds its window again.
    static void HandTitle(TUiState* home, const TString& title);

private:
    TUiState* m_home;
    bool m_given;
    bool m_running;
};
