#include "TUiStateAoOutputs.h"

#include "IoScreenLinks.h"
#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TAoEdit.h"
#include "TConfirmationWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TUiStateAoBasic.h"
#include "TUiStateAoCalib.h"
#include "TUiStateAoSetup.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"

namespace {
const char* const kModule = "'TUiStateAoOutputs'";
constexpr u32 kTitle = 523;
constexpr u32 kIcon = 100;
constexpr u32 kTextSelectSource = 790;
constexpr u32 kTextSourceN = 791;
constexpr u32 kTextEnabled = 97;
constexpr u32 kTextDisabled = 98;
constexpr u32 kRowSetup = TAoEdit::kRowSetup;
constexpr u32 kRowCalibration = TAoEdit::kRowCalibration;
constexpr u32 kRowBasic = TAoEdit::kRowBasic;
constexpr u32 kRowRestore = TAoEdit::kRowRestore;

bool IsOn(TIoTwin::TwinT twin, u32 chan) {
    const TIoTwin::TraitsT& t = TIoTwin::Of(twin);
    return (TPgmFile::GetPgm()->*t.getEn)(chan) != 0;
}
}  // namespace

TUiStateAoOutputs::TUiStateAoOutputs(TIoTwin::TwinT twin) : TUiState(new TSelectListWin(0)), m_twin(twin) {}

TUiStateAoOutputs::~TUiStateAoOutputs() = default;

void TUiStateAoOutputs::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    TSensorText::Title(w, TSensorText::Of(kTitle), kIcon);
    w->PromptBar()->VisibleRight(IsSecurityUnlocked() ? 1 : 0);
    w->Heading().Add(new TString(L" "), 65535);
    w->Heading().Add(new TString(TSensorText::Of(kTextSelectSource)), 65535);
    w->Heading().Add(new TString(L" "), 65535);
    for (u32 c = 0; c < TIoTwin::NumAO(m_twin); ++c) {
        TString label = TSensorText::Of(kTextSourceN);
        label.Replace(TString(static_cast<unsigned long>(c + 1), 0UL));
        label.Append(TString(L":"));
        w->AddButton(TSelectButton::RadioButtonItem(label), c);
    }
    DataReacquire();
    if (w->ListCount() > 0) {
        w->SelectedIx(0);
        w->Checked(0, 1);
    }
}

void TUiStateAoOutputs::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    for (int i = 0; i < w->ListCount(); ++i) {
        const bool on = IsOn(m_twin, static_cast<u32>(w->Tag(i)));
        w->ButtonByIx(i)->ValueText(TSensorText::Of(on ? kTextEnabled : kTextDisabled));
    }
}

TUiState* TUiStateAoOutputs::LeftSoftkeyButton() { return PreviousState(); }

TUiState* TUiStateAoOutputs::RightSoftkeyButton() {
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

void TUiStateAoOutputs::SettingsAcquire(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    if (w == nullptr || chan >= TIoTwin::kMaxAO) {
        Q_FAIL(kModule);
        return;
    }
    if (!s->Reentering()) {
        TSensorText::Title(w, TAoEdit::OutputTitle(chan), kIcon);
        TAoEdit::SettingsRows(w);
    }
    w->EnabledByTag(kRowCalibration, IsOn(TIoTwin::TwinOf(s->MiscData()), chan) ? 1 : 0);
}

void TUiStateAoOutputs::SettingsCommit(TUiState* s) {
    auto* w = static_cast<TSelectListWin*>(s->Window());
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const u32 chan = TIoTwin::ChanOf(s->MiscData());
    TUiState* next = nullptr;
    switch (w->SelectedTag()) {
        case kRowSetup: next = new TUiStateAoSetup(twin, chan); break;
        case kRowCalibration: next = new TUiStateAoCalib(twin, chan, nullptr); break;
        case kRowBasic: next = new TUiStateAoBasic(twin, chan); break;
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

void TUiStateAoOutputs::RestoreAcquire(TUiState* s) { TAoEdit::RestoreAcquire(s); }

void TUiStateAoOutputs::RestoreCommit(TUiState* s) {
    const TIoTwin::TwinT twin = TIoTwin::TwinOf(s->MiscData());
    const TIoTwin::TraitsT& t = TIoTwin::Of(twin);
    auto copy = TPgmCopyHolder::Fresh();
    (copy.get()->*t.restoreAo)(TIoTwin::ChanOf(s->MiscData()));
    // A program the store refuses stays as it was; the user is told.
    if (!TPgmCopyHolder::StoreCopy(*copy)) (void)TUiStateMgr::AddState(sensorScreenHostLinkG->SettingFailedNotice(2));
    TIoTwin::Board(twin).Refresh();
}
