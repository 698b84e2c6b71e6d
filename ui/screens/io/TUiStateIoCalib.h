#pragma once
#include "TIoTwin.h"
#include "TString.h"
#include "TStringList.h"
#include "TUiState.h"

class TBaseWin;
class TSummaryWin;
class TUiStateInputScreen;

// What the calibration wizards of an analog input and an analog output
// share: the channel and where the wizard ends, the intro page with Skip,
// a step titled like the page under it, the summary's heading and its
// loop-end lines, and the summary's Verify key.
class TUiStateIoCalib : public TUiState {
public:
    // limit: the channels of the kind; another is taken as the first.
    // home: where the wizard ends; null: the screen below it.
    TUiStateIoCalib(TIoTwin::TwinT twin, u32 chan, u32 limit, TUiState* home, const char* module);
    ~TUiStateIoCalib() override;

    TUiState* LeftSoftkeyButton() override;

protected:
    // Next on the intro: a wizard without a home ends below itself.
    void HomeFromBelow();
    // The intro: title, Skip and Next, the heading text with the channel's
    // number, the message's lines.
    void Intro(const TString& title, u32 heading, u32 message);
    // A generic step over the window, with the title and the icon of the
    // page below.
    static TUiStateInputScreen* Step(TUiState* below, TBaseWin* w, UiStateFuncT acquire, UiStateFuncT commit,
                                     UiStateFuncT cancel);
    // Verify and Finish, the summary's title and the outcome as heading
    // (the failure without Verify); false when the calibration failed.
    static bool SummaryHead(TSummaryWin* w, bool saved, u32 success);
    // "N mA end:" and the value at each loop end.
    static void EndLines(TStringList& lines, const TString& lowEnd, const TString& lowValue, const TString& highEnd,
                         const TString& highValue);
    // Verify (Back) keeps the summary under the check: true then, the
    // caller queues the check. Menu and Status just leave.
    static bool SummaryVerify(TUiState* s);

    TIoTwin::TwinT m_twin;
    u32 m_chan;
    TUiState* m_home;
};
