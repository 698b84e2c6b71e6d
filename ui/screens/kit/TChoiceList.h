#pragma once
#include "TDataDef.h"
#include "TString.h"
#include "TUiStateInputScreen.h"

// A radio chooser: items of a text and a tag, the current tag checked (the
// first item when none matches); the right key (OK or Select) hands the chosen tag to the choice's
// function, which stores it and may return a screen to show next (on top
// of the chooser). Confirming after the lock closed asks for the password.
class TChoiceList : public TUiStateInputScreen {
public:
    // Prompt texts a list may name instead of the defaults.

    struct ItemT {
        u32 text;
        u32 tag;
    };
    struct DefT {
        TString (*title)(u32 misc);
        u32 icon;
        const ItemT* items;
        u32 count;
        u32 (*current)(u32 misc);  // null: nothing checked
        TUiState* (*choose)(TChoiceList& list, u32 tag);
        bool guarded;  // tests the lock at OK
        u32 heading;   // text id of heading lines under a blank one; 0: none
        // Soft-key prompts (text ids): each screen's list names its own;
        // 0 keeps 13 "OK" on the right and 14 "Cancel" on the left.
        u32 rightPrompt = 0;
        u32 leftPrompt = 0;
        // Non-zero: the heading starts at the top (no blank line), its first
        // line in the small left style in this colour.
        u32 headingColour = 0;
    };

    // misc: the caller's word (usually the port).
    TChoiceList(const DefT& def, u32 misc);
    ~TChoiceList() override;

    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // The velocity-source items of a port: the other ports of this model,
    // with "None" when asked.
    static u32 PortItems(SensorPortT own, bool withNone, ItemT* out);

private:
    const DefT& m_def;
};
