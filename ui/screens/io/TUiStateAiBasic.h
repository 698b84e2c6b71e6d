#pragma once
#include <memory>

#include "TIoTwin.h"
#include "TUiState.h"

class TPgmCopyHolder;
class TPgmSettings;

// The basic settings of one analog input: its stored settings, each
// opening a small editor over a program copy that is stored when the list
// is left by any key. An edit that would erase data (disabling a logged
// input, a new parameter type) is asked first; No leaves the copy as it was.
class TUiStateAiBasic : public TUiState {
public:
    TUiStateAiBasic(TIoTwin::TwinT twin, u32 chan);
    ~TUiStateAiBasic() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static TUiStateAiBasic* Current() { return m_basic; }
    // The copy the editors change; null while no list is open.
    static TPgmSettings* MyPgm();
    // An accepted change replaces the copy.
    static void Apply(const TPgmSettings& changed);

    static void ValueAcquire(TUiState* s);
    static void ValueCommit(TUiState* s);

    TIoTwin::TwinT Twin() const { return m_twin; }
    u32 Chan() const { return m_chan; }

private:
    TUiState* Editor(u32 tag);

    TIoTwin::TwinT m_twin;
    u32 m_chan;
    std::unique_ptr<TPgmCopyHolder> m_copy;

    static TUiStateAiBasic* m_basic;
};
