#pragma once
#include "TBaseWin.h"
#include "TString.h"
#include "TUiState.h"
#include "Types.h"

class TLogCopy;
class TLogPaging;
class TLogViewWin;
class TSelectListWin;

// The screens every log viewer shares: the paged list, its options (jump to
// newest, oldest, a date and time) and the date and time screen. A viewer
// describes itself once in a ViewerT; the list it opens makes that viewer
// the one the page, options and date callbacks work on (one viewer is open
// at a time).
class TLogViewScreens {
public:
    struct ViewerT {
        const TLogPaging* paging;
        TLogCopy* copy;
        s32* offset;
        // Moved with offset by the newest and oldest jumps; may be null.
        s32* alsoOffset;
        // The detail of the selected row; null: up and down page at once.
        WinKeyFuncT right;
        u8 liveTitle;         // the list's title bar shows the live clock
        u32 optionsTitle;     // text id; 0: the list's title
        u32 optionsIcon;      // 0: the list's icon
        u32 subColor;         // background of the screens the options open; 0: the default
        // Rows before the jumps, and what Select does with them (the
        // measurement viewer's view type and zoom).
        void (*extraRows)(TSelectListWin* w);
        TUiState* (*extraSelect)(u32 tag);
    };

    // A list screen: the log view with the viewer's callbacks; title and
    // icon unless the title bar is live.
    static TUiState* ListScreen(const ViewerT& viewer, const TString& title, u32 icon);
    // The measurement viewer builds its own windows: a list window of the
    // viewer, and the list acquire run on it.
    static TLogViewWin* NewListWin(const ViewerT& viewer);
    static void ListAcquire(TLogViewWin* w);
    // The options screen over a list state (pushed by the list's commit).
    static TUiState* OptionsScreen(const TUiState* list);
    static const ViewerT* Viewer() { return m_viewer; }
    // The viewer the callbacks work on (a list window made here sets it).
    static void Activate(const ViewerT& viewer) { m_viewer = &viewer; }

    // The detail of the record in the selected data row, pushed at once;
    // 0 without one.
    static char OpenDetail(TBaseWin* list, TUiState* (*detail)(u32 index));
    // A detail screen: a list titled as the viewer's options, only Back.
    static TUiState* DetailScreen(u32 index, UiStateFuncT acquire);

    static char PageUp(TBaseWin* w);
    static char PageDown(TBaseWin* w);

private:
    static void ListScreenAcquire(TUiState* s);
    static void ListScreenCommit(TUiState* s);
    static void OptionsAcquire(TUiState* s);
    static void OptionsCommit(TUiState* s);
    static TUiState* DateTimeScreen(const TUiState* options);
    static void DateTimeCommit(TUiState* s);

    static const ViewerT* m_viewer;
};
