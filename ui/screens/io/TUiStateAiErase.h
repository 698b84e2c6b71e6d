#pragma once
#include <memory>

#include "TIoTwin.h"
#include "TString.h"
#include "TPgmSettings.h"
#include "TUiState.h"

// Stores an analog input's program change. A change the program check
// finds destructive (a new parameter type, freed log channels) erases the
// logs and the resettable totals, so it is first put to the user: "all data
// to be erased"; No stores nothing. A store the program refuses shows the
// "Setting failed" notice and the live program stays.
class TUiStateAiErase : public TUiState {
public:
    // What follows a store, given the word of the caller and the home level
    // that takes a screen shown next back to where both keys of the
    // question go; null: nothing.
    typedef TUiState* (*AfterT)(u32 word, short levels);
    // Instead of the store: the change goes into an editor's own copy
    // (stored when the editor closes).
    typedef void (*ApplyT)(const TPgmSettings& changed);

    // levels: how far back both keys go (the screens above the caller).
    TUiStateAiErase(std::unique_ptr<TPgmSettings> copy, TIoTwin::TwinT twin, short levels, AfterT after, u32 word,
                    ApplyT apply);
    ~TUiStateAiErase() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

    // Stores at once unless destructive. Returns the state to show next:
    // the question, the notice of a refused store, what after gives, or
    // null once stored with nothing to follow.
    static TUiState* Store(std::unique_ptr<TPgmSettings> copy, TIoTwin::TwinT twin, short levels, AfterT after,
                           u32 word, const TString& title, ApplyT apply = nullptr);
    static bool IsDestructive(const TPgmSettings& copy);

private:
    static TUiState* StoreNow(TPgmSettings& copy, TIoTwin::TwinT twin, short levels, AfterT after, u32 word,
                              ApplyT apply);

    std::unique_ptr<TPgmSettings> m_copy;
    TIoTwin::TwinT m_twin;
    short m_levels;
    AfterT m_after;
    ApplyT m_apply;
    u32 m_word;
};
