#pragma once
#include <memory>

#include "TIoTwin.h"
#include "TUiState.h"

class TPgmCopyHolder;

// What the basic settings lists of an analog input and an analog output
// share: the channel, a program copy the editors change, the list's title,
// Back and the editor of the selected row.
class TUiStateIoBasic : public TUiState {
public:
    // limit: the channels of the kind; another is taken as the first.
    TUiStateIoBasic(TIoTwin::TwinT twin, u32 chan, u32 limit, const char* module);
    ~TUiStateIoBasic() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    TIoTwin::TwinT Twin() const { return m_twin; }
    u32 Chan() const { return m_chan; }

protected:
    // The editor of a row; null: none.
    virtual TUiState* Editor(u32 tag) = 0;
    // Every way out stores; a refused store keeps the live program.
    void StoreOnLeave();

    TIoTwin::TwinT m_twin;
    u32 m_chan;
    std::unique_ptr<TPgmCopyHolder> m_copy;
};
