#pragma once
#include "TString.h"
#include "TUiState.h"

// "Hardware Setup": the entries of the sensor, totalizer, I/O, sampler and
// communication screens and the editors of the site id and the location.
// Every row needs the password lock; "Back" goes to the main menu.
class TUiStateHwSetup : public TUiState {
public:
    static constexpr u32 kSiteIdLen = 16;
    static constexpr u32 kLocationLen = 30;
    static constexpr u32 kLocationShown = 14;

    TUiStateHwSetup();
    ~TUiStateHwSetup() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The row's text: the stored bytes in order, bytes 0 skipped.
    static TString ShownText(const u8* bytes, u32 length);
    // The editor's start text, one field per stored byte: a byte the
    // spinner does not offer (a PC may write any) starts as a blank.
    static TString EditText(const u8* bytes, u32 length);
    // The accepted text trimmed, then zero padded to the length.
    static void StoredBytes(const TString& text, u8* bytes, u32 length);

private:
    static void EditSiteIdDataAcquire(TUiState* s);
    static void EditSiteIdDataCommit(TUiState* s);
    static void EditLocIdDataAcquire(TUiState* s);
    static void EditLocIdDataCommit(TUiState* s);
    static void EditorAcquire(TUiState* s, u32 title, u32 heading, const u8* bytes, u32 length);
    static TString EditedText(TUiState* s);
};
