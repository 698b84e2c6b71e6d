#pragma once
#include <memory>

#include "TIoTwin.h"
#include "TUiState.h"

class TPgmCopyHolder;
class TPgmSettings;

// The basic settings of one analog output: a list of its settings, each
// opening a small editor, over a program copy that is stored when the list
// is left by any key.
class TUiStateAoBasic : public TUiState {
public:
    TUiStateAoBasic(TIoTwin::TwinT twin, u32 chan);
    ~TUiStateAoBasic() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    static TUiStateAoBasic* Current() { return m_basic; }
    // The copy the editors change; null while no list is open.
    static TPgmSettings* MyPgm();

    static void ValueAcquire(TUiState* s);
    static void ValueCommit(TUiState* s);
    static void SourceAcquire(TUiState* s);
    static void SourceCommit(TUiState* s);

    TIoTwin::TwinT Twin() const { return m_twin; }
    u32 Chan() const { return m_chan; }

private:
    TUiState* Editor(u32 tag);

    TIoTwin::TwinT m_twin;
    u32 m_chan;
    std::unique_ptr<TPgmCopyHolder> m_copy;

    static TUiStateAoBasic* m_basic;
};
