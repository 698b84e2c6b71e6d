/*
 * Runs the password lock as chains of small input screens. The menu's right softkey opens the
 * first step; its commit callback checks the entry and pushes the next step through Next, and the
 * password is stored only at the end of a chain. The unlock path works beside this: UnlockScreen
 * parks the guarded screen in the static m_wizardHomePtr, and whichever key callback ends the
 * prompt takes it out, clears the pointer and then opens or deletes it. The pointer is thus the
 * sole owner while a prompt is open, and clearing it marks the hand-over.
 */
#include "TUiStateSecurity.h"

#include <cmath>

#include "QAssert.h"
#include "TFixedPointEdit.h"
#include "TGenSettings.h"
#include "TLeBytes.h"
#include "TNumericSpinner.h"
#include "TNumericWin.h"
#include "TNvDriver.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TStringList.h"
#include "TSummaryWin.h"
#include "TTimer.h"
#include "TTitleBar.h"
#include "TUiSettingSteps.h"
#include "TUiStateInputScreen.h"
#include "TUiStateMgr.h"
#include "TUiStateUnlockMismatch.h"
#include "TUiStateUnlockPrompt.h"
#include "TUiText.h"
#include "TextIds.h"

namespace {

const char* const kModule = "'TUiStateSecurity'";
constexpr u32 kIcon = 134;
constexpr u32 kWizardColor = 111;
// Row tags of the enable and disable choice; the commit reads the selected tag back and compares
// it with kTagEnable.
constexpr unsigned long kTagEnable = 1;
constexpr unsigned long kTagDisable = 0;

void Titled(TBaseWin* w) {
    w->TitleBar()->Title(TUiText::Id(kTextSecurity));
    w->TitleBar()->LeftIconID(kIcon);
}

// The number of every password step: 1 to 9999, no decimals, no unit.
void PasswordSpinner(TNumericWin* w) {
    w->Spinner(new TNumericSpinner(new TFixedPointEdit(1.0f, 1.0f, TUiStateSecurity::kMaxPassword, 0, TString()),
                                   SPINNER_UNITS_NONE, nullptr, nullptr, nullptr, nullptr),
               0);
    w->PromptBar()->Cursor(TPromptBar::CURSOR_ALL);
}

TSummaryWin* Summary(TUiState* s) { return static_cast<TSummaryWin*>(s->Window()); }

}  // namespace

TUiState* TUiStateSecurity::m_wizardHomePtr = nullptr;

TUiStateSecurity::TUiStateSecurity() : TUiState(new TSelectListWin(0)) {}

TUiStateSecurity::~TUiStateSecurity() = default;

void TUiStateSecurity::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    Titled(w);
    w->AddButton(TSelectButton::ListMenuItem(TUiText::Label(kTextStatus)), kTextStatus);
    TString change = TUiText::Of(kTextChangePassword);
    change.Append(TString::DOTS);
    w->AddButton(TSelectButton::ListMenuItem(change), kTextChangePassword);
    w->SelectedIx(0);
    // The status value and the enabling of the second row come from here, so the rows must have
    // been added first.
    DataReacquire();
}

void TUiStateSecurity::DataReacquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    const bool on = IsSecurityEnabled();
    if (TSelectButton* b = w->ButtonByTag(kTextStatus)) b->ValueText(TUiText::Of(on ? kTextEnabled : kTextDisabled));
    // With the lock off there is no current password to ask for, so the change entry is disabled.
    w->EnabledByTag(kTextChangePassword, on ? 1 : 0);
    w->Invalidate();
}

TUiState* TUiStateSecurity::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateSecurity::RightSoftkeyButton() {
    switch (static_cast<TSelectListWin*>(Window())->SelectedTag()) {
        case kTextStatus:
            return new TUiStateInputScreen(new TSelectListWin(0), &SelectSecurityEnableStatusDataAcquire,
                                           &SelectSecurityEnableStatusDataCommit, nullptr, nullptr);
        case kTextChangePassword:
            return PasswordPromptScreen(TUiText::Of(kTextCurrentPassword), &ChangePasswordEnterCurPwdDataCommit);
        default:
            Q_FAIL(kModule);
            return nullptr;
    }
}

// Takes over the target when the lock is closed: the caller gets the prompt instead and must not
// use or delete the target any more. With the lock open the target comes straight back and stays
// the caller's.
TUiState* TUiStateSecurity::UnlockScreen(TUiState* target) {
    if (IsSecurityUnlocked()) return target;
    // Never two prompts: a target still held goes.
    delete m_wizardHomePtr;
    m_wizardHomePtr = target;
    return new TUiStateUnlockPrompt();
}

TUiState* TUiStateSecurity::PasswordPromptScreen(const TString& heading, UiStateFuncT commit) {
    auto* w = new TNumericWin(0);
    Titled(w);
    TUiSettingSteps::Prompts(w, kTextCancel, kTextOk);
    w->Heading(heading);
    w->Heading().Add(new TString());
    PasswordSpinner(w);
    // The window is filled here already, so no acquire callback is passed.
    return new TUiStateInputScreen(w, nullptr, commit, nullptr, nullptr);
}

TUiState* TUiStateSecurity::PasswordMismatchScreen() {
    auto* w = new TSummaryWin();
    Titled(w);
    // No right prompt and no callbacks: this notice can only be left with Back, to retry on the
    // step below.
    TUiSettingSteps::Prompts(w, kTextBack, 0);
    w->Heading(TUiText::Of(kTextMismatch), 0);
    TStringList body;
    TUiText::Of(kTextRetryBody).Split(body, L'\n');
    w->Summary(body, 0);
    return new TUiStateInputScreen(w, nullptr, nullptr, nullptr, nullptr);
}

// Gives the stored code only if the read succeeds, the code is 1 to 9999 and the check word is its
// complement; otherwise the default. For example 1234 is 0x04D2 with check 0xFB2D, stored as the
// bytes D2 04 2D FB.
u16 TUiStateSecurity::ServiceOverrideCode() {
    u8 item[4] = {};
    if (!nvG.GetMemoryKey(TNvDriver::NV_ITEM_2, item, sizeof item)) return kDefaultServiceCode;
    const u16 code = TLeBytes::GetU16(item);
    const u16 check = TLeBytes::GetU16(item + 2);
    // The cast is needed: ~code is computed as an int, so ~1234 would be -1235 and could not equal
    // the u16 check.
    if (code == 0 || code > kMaxPassword || check != static_cast<u16>(~code)) return kDefaultServiceCode;
    return code;
}

bool TUiStateSecurity::PutServiceOverrideCode(u16 code) {
    // The same range as in ServiceOverrideCode, so a code that would be ignored on reading is
    // refused before it is written.
    if (code == 0 || code > kMaxPassword) return false;
    u8 item[4];
    TLeBytes::PutU16(item, code);
    TLeBytes::PutU16(item + 2, static_cast<u16>(~code));
    return nvG.SetMemoryKey(TNvDriver::NV_ITEM_2, item, sizeof item);
}

// Reads the spinner as a whole number. 0 stands for no usable entry, which cannot clash with a
// typed password because the spinner starts at 1.
u16 TUiStateSecurity::EnteredPassword(TUiState* s) {
    auto* w = static_cast<TNumericWin*>(s->Window());
    if (w == nullptr || w->Spinner() == nullptr) {
        Q_FAIL(kModule);
        return 0;
    }
    // The spinner works in floating point, so the value is rounded, not cut off, before the range
    // check.
    const long v = std::lround(w->Spinner()->CurrentNumericValue());
    return v >= 0 && v <= kMaxPassword ? static_cast<u16>(v) : 0;
}

void TUiStateSecurity::Next(TUiState* s, short homeLevel) {
    s->HomeLevel(homeLevel);
    // The home level is set first, so the step already carries it when the stack takes it.
    if (!TUiStateMgr::AddState(s)) Q_FAIL(kModule);
}

// A password of 0 means that the lock is off; the disable step stores exactly that.
void TUiStateSecurity::StorePassword(u16 password) {
    if (!genSettingsG.PutUsrPwd(password)) Q_FAIL(kModule);
}

void TUiStateSecurity::SelectSecurityEnableStatusDataAcquire(TUiState* s) {
    // On return from a later step the rows are still there; running on would add them a second
    // time.
    if (s->Reentering()) return;
    auto* w = static_cast<TSelectListWin*>(s->Window());
    Titled(w);
    w->ClientColor(kWizardColor);
    w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(kTextEnable)), kTagEnable);
    w->AddButton(TSelectButton::RadioButtonItem(TUiText::Of(kTextDisable)), kTagDisable);
    // Checked wants a row index, so the tag for the current state is looked up first.
    const int current = w->ButtonIxByTag(IsSecurityEnabled() ? kTagEnable : kTagDisable);
    w->Checked(current, 1);
}

void TUiStateSecurity::SelectSecurityEnableStatusDataCommit(TUiState* s) {
    const bool enable = static_cast<TSelectListWin*>(s->Window())->SelectedTag() == kTagEnable;
    // Choosing the state already in force ends the step without asking for a password.
    if (enable == IsSecurityEnabled()) return;
    if (enable) {
        Next(PasswordPromptScreen(TUiText::Of(kTextNewPassword), &SecurityEnterNewPasswordDataCommit), 2);
    } else {
        Next(PasswordPromptScreen(TUiText::Of(kTextCurrentPassword), &DisableSecurityEnterCurPwdDataCommit), 2);
    }
}

// Shared by switching the lock on and by changing the password. Nothing is stored yet: the entry
// travels to the confirm step in its MiscData. Home levels grow along the chain, so this step at 2
// gives confirm 3 and a mismatch notice 4.
void TUiStateSecurity::SecurityEnterNewPasswordDataCommit(TUiState* s) {
    TUiState* confirm = PasswordPromptScreen(TUiText::Of(kTextConfirmPassword), &SecurityConfirmNewPasswordDataCommit);
    confirm->MiscData(EnteredPassword(s));
    Next(confirm, static_cast<short>(s->HomeLevel() + 1));
}

void TUiStateSecurity::SecurityConfirmNewPasswordDataCommit(TUiState* s) {
    const u16 entered = EnteredPassword(s);
    if (entered == s->MiscData()) {
        // The open or closed state of the lock stays as it was.
        StorePassword(entered);
        return;
    }
    Next(PasswordMismatchScreen(), static_cast<short>(s->HomeLevel() + 1));
}

void TUiStateSecurity::DisableSecurityEnterCurPwdDataCommit(TUiState* s) {
    const u16 entered = EnteredPassword(s);
    // The zero test keeps an unusable entry, which reads as 0, from matching a stored password of
    // 0.
    if (entered != 0 && (entered == genSettingsG.GetUsrPwd() || entered == ServiceOverrideCode())) {
        StorePassword(0);
        // The confirm step leaves this flag alone, so it is cleared here; a password set later
        // then does not inherit an opened lock.
        m_isSecurityUnlocked = 0;
        return;
    }
    Next(PasswordMismatchScreen(), 1);
}

void TUiStateSecurity::ChangePasswordEnterCurPwdDataCommit(TUiState* s) {
    // The service code is not taken here.
    if (EnteredPassword(s) == genSettingsG.GetUsrPwd()) {
        // From here on the steps are those of switching the lock on, and the old password stays in
        // force until the new one is confirmed.
        Next(PasswordPromptScreen(TUiText::Of(kTextNewPassword), &SecurityEnterNewPasswordDataCommit), 2);
        return;
    }
    Next(PasswordMismatchScreen(), 1);
}

void TUiStateSecurity::SecurityPasswordPromptScreenDataAcquire(TUiState* s) {
    // "OK" cleared it; back from the mismatch notice Menu and Status beep
    // again.
    s->CanHome(0);
    if (s->Reentering()) return;
    auto* w = static_cast<TNumericWin*>(s->Window());
    w->TitleBar()->ShowDynamicTitle(1);
    TUiSettingSteps::Prompts(w, kTextSkip, kTextOk);
    w->Heading(TUiText::Of(kTextUnlockHeading));
    w->SetFooter(TUiText::Of(kTextUnlockFooter));
    PasswordSpinner(w);
}

void TUiStateSecurity::SecurityPasswordPromptScreenRightKey(TUiState* s) {
    if (EnteredPassword(s) == genSettingsG.GetUsrPwd()) {
        // The flag and the unlock time are set together, before the notice goes up. The target
        // stays in m_wizardHomePtr until the notice is confirmed.
        m_isSecurityUnlocked = 1;
        m_securityUnlockTime = sysTimeG.load();
        Next(new TUiStateInputScreen(new TSummaryWin(), &SecurityUnlockedScreenDataAcquire,
                                     &SecurityUnlockedScreenRightKey, nullptr, nullptr),
             static_cast<short>(s->HomeLevel() + 1));
        return;
    }
    Next(new TUiStateUnlockMismatch(), 1);
}

// Ends the prompt one way or the other: Back opens the held target, and a different key deletes
// it, since no one else owns it.
void TUiStateSecurity::SecurityPasswordPromptScreenLeftKey(TUiState* s) {
    TUiState* target = m_wizardHomePtr;
    // Cleared before the hand-over, so that a later UnlockScreen cannot delete a screen that the
    // stack already has.
    m_wizardHomePtr = nullptr;
    if (target == nullptr) return;
    if (s->LastKeypress() == KEY_BACK) {
        // Skip: the target opens read-only where the prompt was.
        if (!TUiStateMgr::AddState(target)) Q_FAIL(kModule);
        return;
    }
    delete target;
}

void TUiStateSecurity::SecurityPasswordMismatchScreenDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSummaryWin* w = Summary(s);
    w->TitleBar()->ShowDynamicTitle(1);
    TUiSettingSteps::Prompts(w, kTextSkip, kTextRetry);
    w->Heading(TUiText::Of(kTextMismatch), 0);
}

void TUiStateSecurity::SecurityPasswordMismatchScreenLeftKey(TUiState* s) {
    // With a different key the target stays held, so the prompt below can still lead to it.
    if (s->LastKeypress() != KEY_BACK) return;
    TUiState* target = m_wizardHomePtr;
    m_wizardHomePtr = nullptr;
    // Skip: past the prompt, the target opens read-only.
    if (target != nullptr && !TUiStateMgr::AddState(target)) Q_FAIL(kModule);
}

void TUiStateSecurity::SecurityUnlockedScreenDataAcquire(TUiState* s) {
    if (s->Reentering()) return;
    TSummaryWin* w = Summary(s);
    w->TitleBar()->ShowDynamicTitle(1);
    TUiSettingSteps::Prompts(w, 0, kTextOk);
    w->Heading(TUiText::Of(kTextUnlocked), 1);
}

void TUiStateSecurity::SecurityUnlockedScreenRightKey(TUiState* s) {
    // Handed over once: a later "OK" only goes back.
    TUiState* target = m_wizardHomePtr;
    m_wizardHomePtr = nullptr;
    if (target == nullptr) return;
    // One level above the notice, which is itself one above the prompt: a prompt at 1 gives a
    // notice at 2 and a target at 3.
    target->HomeLevel(static_cast<short>(s->HomeLevel() + 1));
    if (!TUiStateMgr::AddState(target)) Q_FAIL(kModule);
}
