#pragma once
#include "TIoTwin.h"
#include "TUiStateIoBasic.h"

class TPgmSettings;

// The basic settings of one analog output: a list of its settings, each
// opening a small editor, over a program copy that is stored when the list
// is left by any key.
class TUiStateAoBasic : public TUiStateIoBasic {
public:
    TUiStateAoBasic(TIoTwin::TwinT twin, u32 chan);
    ~TUiStateAoBasic() override;

    void DataReacquire() override;

    static TUiStateAoBasic* Current() { return m_basic; }
    // The copy the editors change; null while no list is open.
    static TPgmSettings* MyPgm();

    static void ValueAcquire(TUiState* s);
    static void ValueCommit(TUiState* s);
    static void SourceAcquire(TUiState* s);
    static void SourceCommit(TUiState* s);

private:
    TUiState* Editor(u32 tag) override;

    static TUiStateAoBasic* m_basic;
};
