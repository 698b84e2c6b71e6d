#include "TUiStateProgramming.h"

#include "QAssert.h"
#include "TConfirmationWin.h"
#include "TEvt.h"
#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiStateAlarmProgram.h"
#include "TUiStateDatalogProgram.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStatePortAssign.h"
#include "TUiText.h"
#include "TextIds.h"
#include "ZpkSignals.h"

TPgmSettings* TUiStateProgramming::m_myPgmPtr = nullptr;

namespace {

const char* const kModule = "'TUiStateProgramming'";
constexpr u32 kProgrammingIcon = 114;
// Misc data of the erase-data question: the free-copy flag in the low
// byte, the owner of the copy above it.
constexpr u32 kOwnerShift = 8;


}  // namespace

TUiStateProgramming::TUiStateProgramming() : TUiState(new TSelectListWin(0)) {
    // A copy left from an unfinished visit is stale.
    delete m_myPgmPtr;
    m_myPgmPtr = new TPgmSettings(0);
    TPgmFile::CopyPgm(m_myPgmPtr);
}

TUiStateProgramming::~TUiStateProgramming() {
    if (m_myPgmPtr == nullptr) return;
    TUiState* next = SaveMyPgm(1);
    if (next != nullptr && !TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}

void TUiStateProgramming::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->TitleBar()->Title(static_cast<ELngMess>(kTextProgramming));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->ClearList();
    const char unlocked = IsSecurityUnlocked() ? 1 : 0;
    for (u32 tag : {kTextDatalog, kTextAlarms}) {
        TSelectButton* b = TSelectButton::ListMenuItem(TUiText::Of(tag));
        b->Enabled(unlocked);
        w->AddButton(b, tag);
    }
    w->SelectedIx(0);
}

TUiState* TUiStateProgramming::LeftSoftkeyButton() { return MenuButton(); }

TUiState* TUiStateProgramming::RightSoftkeyButton() {
    auto* w = static_cast<TSelectListWin*>(Window());
    switch (w->SelectedTag()) {
        case kTextDatalog: return new TUiStateDatalogProgram();
        case kTextAlarms: return new TUiStateAlarmProgram();
        default: Q_FAIL(kModule); return nullptr;
    }
}

TPgmSettings*& TUiStateProgramming::Slot(CopyOwnerT owner) {
    return owner == COPY_DATALOG ? TUiStateDatalogProgram::PrivatePgm() : m_myPgmPtr;
}

void TUiStateProgramming::DropOrReload(TPgmSettings*& copy, char freeCopy) {
    if (copy == nullptr) return;
    if (freeCopy != 0) {
        delete copy;
        copy = nullptr;
    } else {
        Reload(copy);
    }
}

// The copy's stored id is the one it was taken with: refreshed first, or
// the copy would count as equal to the live program and keep its edits.
void TUiStateProgramming::Reload(TPgmSettings* copy) {
    copy->UpdatePgmID();
    TPgmFile::CopyPgm(copy);
}

TUiState* TUiStateProgramming::SaveCopy(CopyOwnerT owner, char freeCopy) {
    TPgmSettings*& copy = Slot(owner);
    if (copy == nullptr) {
        Q_FAIL(kModule);
        return nullptr;
    }
    char valid = 0, destructive = 0, sensorChanged = 0;
    copy->Verify(valid, destructive, sensorChanged);
    // Verify follows the connected module's calibration and a PC may have
    // written the live program meanwhile: an invalid copy is the user's
    // notice, not a broken invariant. The live program stays.
    if (valid == 0) {
        DropOrReload(copy, freeCopy);
        return SettingFailedNotice(1);
    }
    if (destructive != 0) {
        if (sensorChanged != 0) TEvt::PublishChange(SENSOR_CONFIG_CHANGED_SIG);
        auto* confirm = new TUiStateInputScreen(new TConfirmationWin(), EraseConfirmAcquire, EraseConfirmCommit,
                                                EraseConfirmCancel, nullptr);
        confirm->MiscData((static_cast<u32>(owner) << kOwnerShift) | static_cast<u8>(freeCopy));
        return confirm;
    }
    if (!TPgmFile::SetPgm(copy)) {
        DropOrReload(copy, freeCopy);
        return SettingFailedNotice(1);
    }
    if (freeCopy != 0) {
        delete copy;
        copy = nullptr;
    }
    return nullptr;
}

TUiState* TUiStateProgramming::SettingFailedNotice(short homeLevel) {
    return SettingFailedNotice(homeLevel, kTextProgramming, kProgrammingIcon);
}

TUiState* TUiStateProgramming::SettingFailedNotice(short homeLevel, u32 title, u32 icon) {
    auto* w = new TConfirmationWin(TUiText::Of(kTextSettingFailed), TString());
    w->TitleBar()->Title(static_cast<ELngMess>(title));
    w->TitleBar()->LeftIconID(icon);
    w->PromptBar()->VisibleLeft(0);
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextOk));
    auto* notice = new TUiStateInputScreen(w, nullptr, nullptr, nullptr, nullptr);
    notice->HomeLevel(homeLevel);
    return notice;
}

void TUiStateProgramming::EraseConfirmAcquire(TUiState* state) {
    if (state->Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(state->Window());
    w->TitleBar()->Title(static_cast<ELngMess>(kTextProgramming));
    w->TitleBar()->LeftIconID(kProgrammingIcon);
    w->Heading(TUiText::Of(kTextWarning));
    // The port-change text is shown once; the next question is the plain one.
    if (TUiStateDatalogProgram::GetChangeportAssignment() != 0) {
        w->ConfirmationMsg(TUiText::Of(kTextInvalidates));
        TUiStateDatalogProgram::PutChangeportAssignment(0);
    } else {
        w->ConfirmationMsg(TUiText::Of(kTextErase));
    }
    w->PromptBar()->PromptLeft(static_cast<ELngMess>(kTextNo));
    w->PromptBar()->PromptRight(static_cast<ELngMess>(kTextYes));
}

void TUiStateProgramming::EraseConfirmCommit(TUiState* state) {
    const u32 misc = state->MiscData();
    const char freeCopy = static_cast<char>(misc & 0xFF);
    TPgmSettings*& copy = Slot(static_cast<CopyOwnerT>(misc >> kOwnerShift));
    if (copy == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    if (!TPgmFile::SetPgm(copy)) {
        // Refused meanwhile (module calibration): the notice goes back past
        // this question, whose cancel then restores the port table and
        // drops the copy.
        if (!TUiStateMgr::AddState(SettingFailedNotice(2))) Q_FAIL(kModule);
        return;
    }
    // An editor under the open menu keeps working on the copy: it becomes
    // the new live program, not nothing.
    if (freeCopy != 0) {
        delete copy;
        copy = nullptr;
    } else {
        Reload(copy);
    }
    TEvt::PublishChange(SENSOR_CONFIG_CHANGED_SIG);
}

void TUiStateProgramming::EraseConfirmCancel(TUiState* state) {
    const u32 misc = state->MiscData();
    TPgmSettings*& copy = Slot(static_cast<CopyOwnerT>(misc >> kOwnerShift));
    if (copy == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    TUiStatePortAssign::UnchangeSensorPortAssignment();
    DropOrReload(copy, static_cast<char>(misc & 0xFF));
}
