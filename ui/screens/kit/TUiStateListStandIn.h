#pragma once
#include "ELngMess.h"
#include "TSelectButton.h"
#include "TUiState.h"

// What a main-menu entry opens until its screen is in the program: a list
// titled with the entry's caption, one row of each selectable item layout
// and one disabled row. A row may name the screen its right soft key opens
// and the value it shows, read again whenever the list is current again.
class TUiStateListStandIn : public TUiState {
public:
    struct RowT {
        const wchar_t* label;
        const wchar_t* value;
        SelectButtonTypeT layout;
        u8 enabled;
        TUiState* (*open)();  // null: the right soft key opens nothing
        TString (*current)();  // null: the value is fixed
    };
    static const RowT m_rows[];
    static const unsigned m_rowCount;

    explicit TUiStateListStandIn(ELngMess title);
    ~TUiStateListStandIn() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

private:
    static TString RowValue(const RowT& r);
};
