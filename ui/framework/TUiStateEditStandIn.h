#pragma once
#include "TString.h"
#include "TTimeDate.h"
#include "TUiState.h"

// What the stand-in list's edit rows open until the settings screens are in
// the program: one editor per kind in its edit window. The right soft key
// validates; an accepted value is kept and shown in the row, a refused one
// keeps the window with its error.
class TUiStateEditStandIn : public TUiState {
public:
    enum EditKindT : u32 { EDIT_NUMERIC = 0, EDIT_DATE_TIME, EDIT_NAME, EDIT_DURATION, EDIT_KIND_COUNT };

    explicit TUiStateEditStandIn(EditKindT kind);
    ~TUiStateEditStandIn() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;

    // The last accepted value of a kind as its row shows it.
    static TString Accepted(EditKindT kind);
    // Back to the values the rows start with.
    static void Reset();

    static TUiState* OpenNumeric() { return new TUiStateEditStandIn(EDIT_NUMERIC); }
    static TUiState* OpenDateTime() { return new TUiStateEditStandIn(EDIT_DATE_TIME); }
    static TUiState* OpenName() { return new TUiStateEditStandIn(EDIT_NAME); }
    static TUiState* OpenDuration() { return new TUiStateEditStandIn(EDIT_DURATION); }

private:
    struct ValuesT {
        f32 level;
        TTimeDate dateTime;
        s32 format;
        TString name;
        u32 minutes;
    };
    static TBaseWin* MakeWindow(EditKindT kind);
    static ValuesT& Values();

    EditKindT m_kind;
};
