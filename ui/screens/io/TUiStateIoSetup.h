#pragma once
#include "TIoTwin.h"
#include "TString.h"
#include "TUiState.h"

// What the setup wizards of an analog input and an analog output share:
// the channel, the page the wizard ends at, Back on the first page and the
// wizard's later pages, titled after the channel with Back and Next.
class TUiStateIoSetup : public TUiState {
public:
    typedef TString (*TitleT)(u32 chan);
    // limit: the channels of the kind; another is taken as the first.
    TUiStateIoSetup(TIoTwin::TwinT twin, u32 chan, u32 limit, TitleT title, const char* module);
    ~TUiStateIoSetup() override;

    TUiState* LeftSoftkeyButton() override;

protected:
    // A page of the wizard: a list or a number editor.
    static TUiState* Step(TUiStateIoSetup* z, bool list, UiStateFuncT acquire, UiStateFuncT commit);
    TString ChanTitle() const { return m_title(m_chan); }

    TIoTwin::TwinT m_twin;
    u32 m_chan;
    TUiState* m_home;

private:
    TitleT m_title;
};
