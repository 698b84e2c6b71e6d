#pragma once
#include <memory>

#include "TDataDef.h"
#include "TString.h"
#include "TUiState.h"

class TPgmCopyHolder;
class TPgmSettings;
class TSelectListWin;

// A settings menu over a table of rows. Each row: its tag (the text id of
// its label), an item kind, an optional label and value formatter, whether
// it is shown and enabled now, and what Select opens (null keeps the menu).
// The rows are rebuilt when the menu comes back and, when asked, on every
// UI tick; the selection is kept by tag. A menu may hold a program copy
// that its rows edit and that is stored when the menu goes.
class TSettingsMenu : public TUiState {
public:
    enum ItemKindT : u8 { ITEM_LIST = 0, ITEM_ARROW = 1, ITEM_DISCLOSURE = 2 };
    struct RowT {
        u32 tag;
        ItemKindT kind;
        TString (*label)(TSettingsMenu& m, const RowT& r);  // null: the tag's text (":" with a value)
        TString (*value)(TSettingsMenu& m, const RowT& r);   // null: no value
        bool (*visible)(TSettingsMenu& m, const RowT& r);    // null: always
        bool (*enabled)(TSettingsMenu& m, const RowT& r);    // null: always
        TUiState* (*open)(TSettingsMenu& m, const RowT& r);  // null or null result: stays
        u32 arg;  // the row's own word (a port, a channel)
    };
    struct MenuT {
        const RowT* rows;
        u32 count;
        TString (*title)(TSettingsMenu& m);
        u32 icon;
        bool everyTick;  // rebuilt on every UI tick
        bool holdCopy;   // holds a program copy until it goes
        int firstSelected;
        void (*rebuilt)(TSettingsMenu& m);  // after each rebuild; may be null
    };

    TSettingsMenu(const MenuT& menu, SensorPortT port);
    ~TSettingsMenu() override;

    TUiState* TimerTick() override;
    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    SensorPortT Port() const { return m_port; }
    TSelectListWin* List() const;
    // The program the rows read: the held copy, else the live program.
    const TPgmSettings& Pgm() const;
    // The held copy; null when the menu holds none.
    TPgmCopyHolder* Holder() const { return m_holder.get(); }
    void Rebuild();

private:
    const MenuT& m_menu;
    SensorPortT m_port;
    std::unique_ptr<TPgmCopyHolder> m_holder;
};
