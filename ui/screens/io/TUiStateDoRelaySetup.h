#pragma once
#include <vector>

#include "TUiState.h"

// The check lists that switch the digital outputs and the AC relays of the
// board or the module on and off: a checked row is an enabled output. Save
// stores every row at once through a fresh copy of the live program; Menu
// and Status leave without storing.
class TUiStateDoRelaySetup : public TUiState {
public:
    enum KindT : u8 { INT_DO, INT_RELAY, MOD_DO, MOD_RELAY, KIND_COUNT };

    explicit TUiStateDoRelaySetup(KindT kind);
    ~TUiStateDoRelaySetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // Rows of a list: the module's count follows its model.
    static u32 Rows(KindT kind);

private:
    void LockRows();

    KindT m_kind;
    // The marks as last toggled while the lock was open.
    std::vector<char> m_marks;
};
