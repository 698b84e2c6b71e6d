#pragma once
#include "TIoTwin.h"
#include "TUiStateIoBasic.h"

class TPgmSettings;

// The basic settings of one analog input: its stored settings, each
// opening a small editor over a program copy that is stored when the list
// is left by any key. An edit that would erase data (disabling a logged
// input, a new parameter type) is asked first; No leaves the copy as it was.
// A new type goes on to the low and then the high value editor, OK on the
// low one always to the high one; both keys there end at the list.
class TUiStateAiBasic : public TUiStateIoBasic {
public:
    TUiStateAiBasic(TIoTwin::TwinT twin, u32 chan);
    ~TUiStateAiBasic() override;

    void DataReacquire() override;

    static TUiStateAiBasic* Current() { return m_basic; }
    // The copy the editors change; null while no list is open.
    static TPgmSettings* MyPgm();
    // An accepted change replaces the copy.
    static void Apply(const TPgmSettings& changed);

    static void ValueAcquire(TUiState* s);
    static void ValueCommit(TUiState* s);

private:
    TUiState* Editor(u32 tag) override;

    static TUiStateAiBasic* m_basic;
};
