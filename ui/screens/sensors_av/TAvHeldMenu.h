#pragma once
#include "TSettingsMenu.h"
#include "TSensorText.h"

class TPgmCopyHolder;

// A settings menu of one port that holds a program copy from its opening
// to its closing and stores it when it closes by any key, as every held
// copy is stored (TPgmCopyHolder). A store the program refuses keeps the
// live program and shows "Setting failed" on the screen the menu returns
// to. One menu of a class exists at a time; the class's
// slot holds the copy its MyPgm() lends to editors and wizards.
class TAvHeldMenu : public TSettingsMenu {
public:
    struct SlotT {
        TPgmCopyHolder* holder;
        SensorPortT port;
        const char* module;
    };

    TAvHeldMenu(const MenuT& menu, SensorPortT port, SlotT& slot);
    ~TAvHeldMenu() override;

    // A title function of a fixed text.
    template <u32 Id>
    static TString TitleOf(TSettingsMenu&) {
        return TSensorText::Of(Id);
    }
    // The copy of a slot; null while its menu is not open.
    static TPgmSettings* PgmOf(const SlotT& slot);

private:
    SlotT& m_slot;
    bool m_owner;
};
