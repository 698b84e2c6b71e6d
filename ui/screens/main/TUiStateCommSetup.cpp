/*
 * Shows and edits the RS-485 settings, starting from a one-row menu that needs the security lock
 * open. The row leads to a list of the stored values, and accepting a value there opens its editor
 * on top of the list. The editors read from and write straight to genSettingsG, with no working
 * copy in between, so the list shows a change as soon as it is entered again. While the serial
 * state machine reports a transmission, a warning takes the place of the editor.
 */
#include "TUiStateCommSetup.h"

#include "QAssert.h"
#include "TGenSettings.h"
#include "TNumericWin.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSerialFsm.h"
#include "TStringList.h"
#include "TSummaryWin.h"
#include "TTitleBar.h"
#include "TUiSettingSteps.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateSummary.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStateCommSetup'";
constexpr u32 kIconHwSetup = 100;
constexpr u32 kMinAddress = 1;
constexpr u32 kMaxAddress = 247;
// The address spinner's units digit.
constexpr unsigned short kAddressActiveField = 2;
const u32 kBauds[] = {9600, 19200, 38400, 57600, 115200};
// The position in this table is the stored parity value: 0 is none, 1 even and 2 odd. Reordering
// the rows would change the meaning of settings already stored.
const u32 kParityTexts[] = {kTextNone, kTextEven, kTextOdd};
constexpr u32 kParityCount = sizeof(kParityTexts) / sizeof(kParityTexts[0]);

// A missing window is reported here, so callers just return on null without reporting it again.
TSelectListWin* List(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    if (w == nullptr) Q_FAIL(kModule);
    return w;
}

void Titled(TBaseWin* w, u32 title) {
    w->TitleBar()->Title(TUiText::Of(title));
    w->TitleBar()->LeftIconID(kIconHwSetup);
}

// Without a commit function the step is for viewing only, as with the protocol.
TUiState* NewStep(TBaseWin* w, UiStateFuncT acquire, UiStateFuncT commit) {
    return new TUiStateInputScreen(w, acquire, commit, nullptr, nullptr);
}

// An editor's radio list: the rows, the current one marked (else the first).
void RadioList(TUiState* s, u32 title, const TString* labels, const unsigned long* tags, u32 count, u32 current) {
    TSelectListWin* w = List(s);
    if (w == nullptr) return;
    TUiSettingSteps::Frame(w, TUiText::Of(title), kIconHwSetup, kTextBack, kTextSelect);
    for (u32 i = 0; i < count; ++i) w->AddButton(TSelectButton::RadioButtonItem(labels[i]), tags[i]);
    // A stored value that matches no row leaves the index negative, and the first row is marked. A
    // stored rate of 4800, for example, would show 9600 as marked.
    const int ix = w->ButtonIxByTag(current);
    w->Checked(ix >= 0 ? ix : 0, 1);
}
}  // namespace

TUiStateCommSetup::TUiStateCommSetup() : TUiState(new TSelectListWin(0)) {}

TUiStateCommSetup::~TUiStateCommSetup() = default;

// The bound is checked before the table is indexed, so a stored 3 gives the dashes and not a read
// past the end.
TString TUiStateCommSetup::ParityText(u32 parity) {
    return parity < kParityCount ? TUiText::Of(kParityTexts[parity]) : TString::DASHS;
}

void TUiStateCommSetup::DataAcquire() {
    TSelectListWin* w = List(this);
    if (w == nullptr) return;
    Titled(w, kTextCommunicationSetup);
    w->PromptBar()->PromptLeft(TUiText::Id(kTextBack));
    w->PromptBar()->PromptRight(TUiText::Id(kTextSelect));
    TSelectButton* b = TSelectButton::ListMenuItem(TUiText::Of(kTagRs485));
    // The row stays visible while locked, but disabled.
    b->Enabled(IsSecurityUnlocked() ? 1 : 0);
    w->AddButton(b, kTagRs485);
    w->SelectedIx(0);
}

TUiState* TUiStateCommSetup::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateCommSetup::RightSoftkeyButton() {
    TSelectListWin* w = List(this);
    // The lock is asked again because the row's enabled state dates from DataAcquire() and the
    // lock may have changed since. A refused key press beeps and opens nothing.
    if (w == nullptr || !IsSecurityUnlocked() || w->SelectedTag() != kTagRs485 || !w->Enabled(w->SelectedIx())) {
        Beep();
        return nullptr;
    }
    return NewStep(new TSelectListWin(0), &EditRS485SettingsDataAcquire, &EditRS485SettingsDataCommit);
}

// Also on every return: the values as stored now, the lock as it is now.
void TUiStateCommSetup::EditRS485SettingsDataAcquire(TUiState* s) {
    TSelectListWin* w = List(s);
    if (w == nullptr) return;
    // Read before the list is cleared, so that returning from an editor finds the same row
    // selected. On the first entry the list is still empty and the address row is taken.
    const unsigned long selected = w->ListCount() > 0 ? w->SelectedTag() : kTagAddress;
    w->ClearList();
    Titled(w, kTextListTitle);
    w->PromptBar()->PromptLeft(TUiText::Id(kTextBack));
    w->PromptBar()->PromptRight(TUiText::Id(kTextSelect));
    const struct {
        u32 tag;
        TString value;
    } rows[] = {
        {kTagProtocol, TUiText::Of(kTextRtu)},
        {kTagAddress, TString(static_cast<unsigned long>(genSettingsG.GetModbusAddr()), 1)},
        {kTagBaud, TString(static_cast<unsigned long>(genSettingsG.GetRS485Baud()), 1)},
        {kTagParity, ParityText(genSettingsG.GetRS485Parity())},
    };
    // Each tag is also the text id of its row's label, and the commit switches on the same tag.
    for (const auto& r : rows) w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(r.tag), r.value), r.tag);
    const int ix = w->ButtonIxByTag(selected);
    w->SelectedIx(ix >= 0 ? ix : w->ButtonIxByTag(kTagAddress));
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
    w->Invalidate();
}

// Accepting a row: the warning while the slave transmits, else its editor,
// each on top of the list.
void TUiStateCommSetup::EditRS485SettingsDataCommit(TUiState* s) {
    TSelectListWin* w = List(s);
    if (w == nullptr) return;
    TUiState* next = nullptr;
    // The transmission test comes before the choice of row, so it holds back all four editors,
    // including the protocol's, which stores nothing.
    if (serialFsmG.CheckForDataTransmission() != 0) {
        next = new TUiStateSummary(&DataTransmissionWarningDataAcquire, 0);
    } else {
        switch (w->SelectedTag()) {
            case kTagProtocol:
                next = NewStep(new TSelectListWin(0), &ProtocolDataAcquire, nullptr);
                break;
            case kTagAddress:
                next = NewStep(new TNumericWin(0), &AddressDataAcquire, &AddressDataCommit);
                break;
            case kTagBaud:
                next = NewStep(new TSelectListWin(0), &BaudDataAcquire, &BaudDataCommit);
                break;
            case kTagParity:
                next = NewStep(new TSelectListWin(0), &ParityDataAcquire, &ParityDataCommit);
                break;
            default:
                Q_FAIL(kModule);
                return;
        }
    }
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

// RTU is the sole choice, so the list has one row with tag 0 and the step is created without a
// commit.
void TUiStateCommSetup::ProtocolDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    const TString label = TUiText::Of(kTextRtu);
    const unsigned long tag = 0;
    RadioList(s, kTagProtocol, &label, &tag, 1, 0);
}

void TUiStateCommSetup::AddressDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TUiSettingSteps::Frame(w, TUiText::Of(kTagAddress), kIconHwSetup, kTextCancel,
                           kTextOk);
    // The limits given to the editor are the same constants the commit checks, and no decimals are
    // shown.
    TUiSettingSteps::NumberEditor(w, TUiText::Of(kTextAddressHeading), genSettingsG.GetModbusAddr(), kMinAddress,
                                  kMaxAddress, 0, TString(), kAddressActiveField);
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
}

void TUiStateCommSetup::AddressDataCommit(TUiState* s) {
    // The editor delivers a float. The range test runs first, which keeps the cast within an
    // unsigned char and, in its negated form, also rejects a NaN. Adding 0.5 before truncation
    // rounds to the nearest address: 16.9999 becomes 17.4999 and is stored as 17, while 247
    // becomes 247.5 and stays 247.
    const float entered = TUiSettingSteps::Entered(s);
    // The window has refused anything outside 1-247.
    if (!(entered >= kMinAddress && entered <= kMaxAddress) ||
        !genSettingsG.PutModbusAddr(static_cast<unsigned char>(entered + 0.5f))) {
        Q_FAIL(kModule);
    }
}

void TUiStateCommSetup::BaudDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    // The count 5 here, in the loop and in the RadioList() call has to match the length of kBauds.
    TString labels[5];
    unsigned long tags[5];
    for (u32 i = 0; i < 5; ++i) {
        labels[i] = TString(static_cast<unsigned long>(kBauds[i]), 1);
        // The rate itself is the tag, so the commit can store the chosen tag without a lookup.
        tags[i] = kBauds[i];
    }
    RadioList(s, kTagBaud, labels, tags, 5, genSettingsG.GetRS485Baud());
}

void TUiStateCommSetup::BaudDataCommit(TUiState* s) {
    if (!genSettingsG.PutRS485Baud(static_cast<u32>(TUiSettingSteps::Chosen(s)))) Q_FAIL(kModule);
}

void TUiStateCommSetup::ParityDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TString labels[kParityCount];
    unsigned long tags[kParityCount];
    for (u32 i = 0; i < kParityCount; ++i) {
        labels[i] = TUiText::Of(kParityTexts[i]);
        // The table position serves as the tag, which makes the chosen tag the value to store.
        tags[i] = i;
    }
    RadioList(s, kTagParity, labels, tags, kParityCount, genSettingsG.GetRS485Parity());
}

void TUiStateCommSetup::ParityDataCommit(TUiState* s) {
    if (!genSettingsG.PutRS485Parity(static_cast<u8>(TUiSettingSteps::Chosen(s)))) Q_FAIL(kModule);
}

void TUiStateCommSetup::DataTransmissionWarningDataAcquire(TUiState* s) {
    auto* w = static_cast<TUiStateSummary*>(s)->MyWindow();
    if (w == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    Titled(w, kTagRs485);
    w->Heading(TUiText::Of(kTextRS485SettingsFailed), 0);
    w->PromptBar()->VisibleLeft(0);
    TStringList lines;
    // The message is one text with line breaks; the summary takes it as separate lines.
    TUiText::Of(kTextDuringTransmission).Split(lines, L'\n');
    w->Summary(lines, 0);
}
