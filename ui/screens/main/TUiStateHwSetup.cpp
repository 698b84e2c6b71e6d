/*
 * Shows the hardware setup menu and edits the two texts kept in the general settings, site id and
 * location. Rows from kEntries open other screens through TUiTargets; the two text rows open an
 * input screen around a text spinner. Both editors take the same path: the stored bytes pass
 * through EditText into the spinner, and on commit EditedText and StoredBytes turn the spinner's
 * text back into a zero-padded array of fixed length. While the password lock is closed, the rows
 * are disabled and the right key only beeps.
 */
#include "TUiStateHwSetup.h"

#include <cwchar>
#include <string>

#include "QAssert.h"
#include "TGenSettings.h"
#include "TInputEntryWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTextSpinner.h"
#include "TTitleBar.h"
#include "TUiSettingSteps.h"
#include "TUiStateInputScreen.h"
#include "TUiTargets.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateHwSetup'";
// These tags double as the text ids of the rows, so they cannot be renumbered freely.
constexpr u32 kTagConfigure = 664;
constexpr u32 kTagTotalizers = 917;
constexpr u32 kTagIo = 915;
constexpr u32 kTagSampler = 916;
constexpr u32 kTagComm = 913;
constexpr u32 kTagSiteId = 74;
constexpr u32 kTagLocation = 1140;
constexpr u32 kIconHwSetup = 100;
constexpr unsigned short kShownFields = 8;

// The rows that open another screen, with its target.
struct EntryT {
    u32 tag;
    TUiTargetT target;
};
// Both the list and the right key walk this table, so a further screen needs just one more entry.
// The order is that of the rows.
const EntryT kEntries[] = {{kTagConfigure, TARGET_SENSOR_SETUP},
                           {kTagTotalizers, TARGET_TOTALIZERS},
                           {kTagIo, TARGET_IO_SETUP},
                           {kTagSampler, TARGET_FLOW_PACING},
                           {kTagComm, TARGET_COMM_SETUP}};

TSelectListWin* List(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

// Gives null when the window or its spinner is missing, after reporting it. The commits rely on
// this to leave the stored text alone.
TTextSpinner* EditSpinner(TUiState* s) {
    auto* w = static_cast<TInputEntryWin*>(s->Window());
    auto* spinner = w != nullptr ? static_cast<TTextSpinner*>(w->Spinner()) : nullptr;
    if (spinner == nullptr) Q_FAIL(kModule);
    return spinner;
}

TUiState* NewEditor(UiStateFuncT acquire, UiStateFuncT commit) {
    // Item spacing 0, the spin line from (10, 130) to (239, 160).
    return new TUiStateInputScreen(new TInputEntryWin(0, 10, 130, 160, 239), acquire, commit, nullptr, nullptr);
}
}  // namespace

TUiStateHwSetup::TUiStateHwSetup() : TUiState(new TSelectListWin(0)) {}

TUiStateHwSetup::~TUiStateHwSetup() = default;

void TUiStateHwSetup::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    w->TitleBar()->Title(TUiText::Of(kTextHardwareSetup));
    w->TitleBar()->LeftIconID(kIconHwSetup);
    w->PromptBar()->PromptLeft(TUiText::Id(kTextBack));
    w->PromptBar()->PromptRight(TUiText::Id(kTextSelect));
    for (const EntryT& e : kEntries) w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(e.tag)), e.tag);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTagSiteId)), kTagSiteId);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTagLocation)), kTagLocation);
    DataReacquire();
    w->SelectedIx(0);
}

void TUiStateHwSetup::DataReacquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    u8 site[kSiteIdLen];
    u8 location[kLocationLen];
    genSettingsG.GetSiteId(site);
    genSettingsG.GetLocation(location);
    // The row has room for the start of the location only. The dots are added whatever the length,
    // so they also follow a short or empty location.
    TString shownLocation = ShownText(location, kLocationShown);
    shownLocation << TString::DOTS;
    if (TSelectButton* b = w->ButtonByTag(kTagSiteId)) b->ValueText(ShownText(site, kSiteIdLen));
    if (TSelectButton* b = w->ButtonByTag(kTagLocation)) b->ValueText(shownLocation);
    const char on = IsSecurityUnlocked() ? 1 : 0;
    // All rows follow the lock, including those that just open another screen.
    for (int i = 0; i < w->ListCount(); ++i) w->Enabled(i, on);
    w->PromptBar()->VisibleRight(on);
    w->Invalidate();
}

TUiState* TUiStateHwSetup::LeftSoftkeyButton() { return MenuButton(); }

TUiState* TUiStateHwSetup::RightSoftkeyButton() {
    TSelectListWin* w = List(this);
    if (w == nullptr || !IsSecurityUnlocked() || !w->Enabled(w->SelectedIx())) {
        Beep();
        return nullptr;
    }
    const unsigned long tag = w->SelectedTag();
    for (const EntryT& e : kEntries) {
        if (e.tag == tag) return TUiTargets::Create(e.target);
    }
    if (tag == kTagSiteId) return NewEditor(&EditSiteIdDataAcquire, &EditSiteIdDataCommit);
    if (tag == kTagLocation) return NewEditor(&EditLocIdDataAcquire, &EditLocIdDataCommit);
    return nullptr;
}

TString TUiStateHwSetup::ShownText(const u8* bytes, u32 length) {
    std::wstring s;
    for (u32 i = 0; i < length; ++i) {
        // Zero bytes are padding and are skipped wherever they stand: 'A', 'B', 0, 0 shows as
        // "AB".
        if (bytes[i] != 0) s += static_cast<wchar_t>(bytes[i]);
    }
    return TString(s);
}

TString TUiStateHwSetup::EditText(const u8* bytes, u32 length) {
    std::wstring s;
    for (u32 i = 0; i < length; ++i) {
        const wchar_t c = static_cast<wchar_t>(bytes[i]);
        // The test for 0 is needed because wcschr also finds the terminator of the string it
        // searches, so a zero byte would count as offered and end up in the text.
        const bool offered = c != 0 && std::wcschr(TTextSpinner::m_alphaNumChars, c) != nullptr;
        // Puts out one character per byte, so the text has exactly the given length and each
        // spinner position matches a byte: 'A', 'B', 0, 0 becomes "AB" and two blanks.
        s += offered ? c : L' ';
    }
    return TString(s);
}

void TUiStateHwSetup::StoredBytes(const TString& text, u8* bytes, u32 length) {
    TString t = text;
    // Takes off the blanks that EditText put in for padding, so "AB" and two blanks is stored as
    // 'A', 'B', 0, 0. Text beyond the given length is cut, and a full one is stored without a
    // terminator.
    t.Trim(' ');
    for (u32 i = 0; i < length; ++i) bytes[i] = i < t.Length() ? static_cast<u8>(t[static_cast<unsigned long>(i)]) : 0;
}

void TUiStateHwSetup::EditorAcquire(TUiState* s, u32 title, u32 heading, const u8* bytes, u32 length) {
    // A new spinner on re-entry would discard the characters entered so far.
    if (s->Reentering()) return;
    auto* w = static_cast<TInputEntryWin*>(s->Window());
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TUiSettingSteps::Frame(w, TUiText::Of(title), kIconHwSetup, kTextCancel,
                           kTextOk);
    w->Heading(TUiText::Of(heading));
    // The spinner edits the whole length, of which the window shows 8 positions at a time.
    w->Spinner(new TTextSpinner(EditText(bytes, length), static_cast<unsigned short>(length)), kShownFields);
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
}

void TUiStateHwSetup::EditSiteIdDataAcquire(TUiState* s) {
    u8 site[kSiteIdLen];
    genSettingsG.GetSiteId(site);
    EditorAcquire(s, kTagSiteId, kTextSiteIdHeading, site, kSiteIdLen);
}

void TUiStateHwSetup::EditLocIdDataAcquire(TUiState* s) {
    u8 location[kLocationLen];
    genSettingsG.GetLocation(location);
    EditorAcquire(s, kTagLocation, kTextLocationHeading, location, kLocationLen);
}

TString TUiStateHwSetup::EditedText(TUiState* s) {
    TTextSpinner* spinner = EditSpinner(s);
    // A missing spinner gives an empty text, which the caller cannot tell from a text that the
    // user has blanked.
    return spinner != nullptr ? spinner->String() : TString();
}

void TUiStateHwSetup::EditSiteIdDataCommit(TUiState* s) {
    // Tested before the text is read: the empty text of a missing spinner would be turned into
    // zeros and wipe the stored site id.
    if (EditSpinner(s) == nullptr) return;
    u8 site[kSiteIdLen];
    StoredBytes(EditedText(s), site, kSiteIdLen);
    if (!genSettingsG.PutSiteId(site)) Q_FAIL(kModule);
}

void TUiStateHwSetup::EditLocIdDataCommit(TUiState* s) {
    // Sized like the stored field. StoredBytes fills every byte, so nothing uninitialised reaches
    // the settings.
    if (EditSpinner(s) == nullptr) return;
    u8 location[kLocationLen];
    StoredBytes(EditedText(s), location, kLocationLen);
    if (!genSettingsG.PutLocationID(location)) Q_FAIL(kModule);
}
