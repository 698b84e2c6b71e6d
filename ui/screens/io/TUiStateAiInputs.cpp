#include "TUiStateAiInputs.h"

#include "QAssert.h"
#include "TAoEdit.h"
#include "TConfirmationWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TUiStateAiBasic.h"
#include "TUiStateAiCalib.h"
#include "TUiStateAiErase.h"
#include "TUiStateAiSetup.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"

namespace {
const char* const kModule = "'TUiStateAiInputs'";
constexpr u32 kIcon = 100;
constexpr u32 kTextSelectInput = 643;
constexpr u32 kTextInputN = 534;
constexpr u32 kTextInputTitle = 526;
constexpr u32 kTextEnabled = 97;
constexpr u32 kTextDisabled = 98;
constexpr u32 kRowSetup = TAoEdit::kRowSetup;
constexpr u32 kRowCalibration = TAoEdit::kRowCalibration;
constexpr u32 kRowBasic = TAoEdit::kRowBasic;
constexpr u32 kRowRestore = TAoEdit::kRowRestore;
constexpr u8 kPulse = 1;

bool IsOn(TIoTwin::TwinT twin, u32 chan) { return TIoTwin::Ai(twin).getEn(*TPgmFile::GetPgm(), chan) != 0; }
}  // namespace

TUiStateAiInputs::TUiStateAiInputs(TIoTwin::TwinT twin) : TUiState(new TSelectListWin(0)), m_twin(twin) {}

TUiStateAiInputs::~TUiStateAiInputs() = default;

TString TUiStateAiInputs::InputTitle(u32 chan) {
    TString s = TSensorText::Of(kTextInputTitle);
    s.Replace(TString(static_cast<unsigned long>(chan + 1), 0UL));
    return s;
}

bool TUiStateAiInputs::Calibratable(TIoTwin::TwinT twin, u32 chan) {
    return IsOn(twin, chan) && TIoTwin::AiInputType(twin, *TPgmFile::GetPgm()) != kPulse;
}

void TUiStateAiInputs::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    TSensorText::Title(w, TSensorText::Of(TIoTwin::Ai(m_twin).listTitle), kIcon);
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
    w->Heading().Add(new TString(L" "), 65535);
    w->Heading().Add(new TString(TSensorText::Of(kTextSelectInput)), 65535);
    w->Heading().Add(new TString(L" "), 65535);
    for (u32 c = 0; c < TIoTwin::Ai(m_twin).numAI; ++c) {
        TString label = TSensorText::Of(kTextInputN);
        label.Replace(TString(static_cast<unsigned long>(c + 1), 0UL));
        label.Append(TString(L":"));
        w->AddButton(TSelectButton::RadioButtonItem(label), c);
    }
    DataReacquire();
    w->SelectedIx(0);
    w->Checked(0, 1);
}

void TUiStateAiInputs::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    for (int i = 0; i < w->ListCount(); ++i) {
        const bool on = IsOn(m_twin, static_cast<u32>(w->Tag(i)));
        w->ButtonByIx(i)->ValueText(TSensorText::Of(on ? kTextEnabled : kTextDisabled));
    }
}

TUiState* TUiStateAiInputs::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateAiInputs::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    // The lock may have closed since the list was shown.
    if (!IsSecurityUnlocked() || w->ListCount() == 0) {
        Beep();
        return nullptr;
    }
    auto* s = new TUiStateInputScreen(new TSelectListWin(0), &SettingsAcquire, &SettingsCommit, nullptr, nullptr);
    s->HomeLevel(2);
    s->MiscData(TIoTwin::Pack(m_twin, static_cast<u32>(w->SelectedTag())));
    return s;
}

void TUiStateAiInputs::SettingsAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    if (w == nullptr || chan >= TIoTwin::Ai(twin).numAI) {
        Q_FAIL(kModule);
        return;
    }
    if (!s->Reentering()) {
        TSensorText::Title(w, InputTitle(chan), kIcon);
        TAoEdit::SettingsRows(w);
    }
    w->EnabledByTag(kRowCalibration, Calibratable(twin, chan) ? 1 : 0);
}

void TUiStateAiInputs::SettingsCommit(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    TUiState* next = nullptr;
    switch (w->SelectedTag()) {
        case kRowSetup: next = new TUiStateAiSetup(twin, chan); break;
        case kRowCalibration: next = new TUiStateAiCalib(twin, chan, nullptr); break;
        case kRowBasic: next = new TUiStateAiBasic(twin, chan); break;
        case kRowRestore: {
            auto* p = new TUiStateInputScreen(new TConfirmationWin(), &RestoreAcquire, &RestoreCommit, nullptr, nullptr);
            p->MiscData(s->MiscData());
            TSensorText::Title(p->Window(), TAoEdit::TitleBelow(s), kIcon);
            next = p;
            break;
        }
        default: Q_FAIL(kModule); return;
    }
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

void TUiStateAiInputs::RestoreAcquire(TUiState* s) { TAoEdit::RestoreAcquire(s); }

void TUiStateAiInputs::RestoreCommit(TUiState* s) {
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    auto copy = TPgmCopyHolder::Fresh();
    TIoTwin::Ai(twin).restore(*copy, chan);
    // The defaults' level type erases the data of an input that measured
    // anything else: asked first. Both answers end at the settings menu.
    TUiState* next = TUiStateAiErase::Store(std::move(copy), twin, 2, nullptr, 0, TAoEdit::TitleBelow(s));
    if (next != nullptr && !TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}
