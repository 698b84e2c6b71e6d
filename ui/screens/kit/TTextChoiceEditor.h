#pragma once
#include "ELngMess.h"
#include "TDataDef.h"
#include "TGuardedStep.h"
#include "TString.h"

class TPgmCopyHolder;
class TPgmSettings;

// A choice from a short list of texts in a numeric window (a median
// filter size, a count of measurements): up and down step the list, the
// footer names the choices, OK hands the chosen text id to the putter on
// the holder's copy. A refused value shows "Setting failed"; confirmed
// after the lock closed, it stores nothing and asks for the password.
class TTextChoiceEditor : public TGuardedStep {
public:
    static constexpr u32 kNoFooter = 0xFFFFFFFFu;

    struct DefT {
        u32 title;
        u32 heading;
        const ELngMess* options;  // zero-ended
        u32 footerFrom;           // the footer lists options from this index on; kNoFooter: none
        u32 (*start)(const TPgmSettings& pgm, SensorPortT port);  // index
        bool (*put)(TPgmSettings& pgm, SensorPortT port, u32 textId);
        u32 colour;
        u32 left;  // prompt text ids
        u32 right;
    };

    TTextChoiceEditor(const DefT& def, SensorPortT port, TPgmCopyHolder* holder);
    ~TTextChoiceEditor() override;

    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // The footer: the option texts from index from on, joined by ",".
    static TString Footer(const ELngMess* options, u32 from);

private:
    const DefT& m_def;
    SensorPortT m_port;
    TPgmCopyHolder* m_holder;
};
