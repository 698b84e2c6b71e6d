#pragma once
#include "TString.h"
#include "TUiState.h"
#include "Types.h"

// The password lock: the Security menu of the general settings (switch the
// lock on or off, change the password) and the unlock prompt that the main
// menu puts in front of its guarded entries. Each step is an input screen
// built here; a step that leads on hands its next step to the state stack
// from its commit, so it stays below that step.
class TUiStateSecurity : public TUiState {
public:
    // The product's service code, in force while NV item 2 holds none.
    static constexpr u16 kDefaultServiceCode = 7316;
    static constexpr u16 kMaxPassword = 9999;

    TUiStateSecurity();
    ~TUiStateSecurity() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The target itself while the lock is open (no password, or opened);
    // else the unlock prompt that leads to it, holding the target.
    static TUiState* UnlockScreen(TUiState* target);
    static TUiState* PasswordPromptScreen(const TString& heading, UiStateFuncT commit);
    static TUiState* PasswordMismatchScreen();

    // The service override code: NV item 2 holds it as u16 1-9999 and its
    // bitwise complement (little-endian); anything else means unset. Only
    // switching the lock off accepts it; nothing shows it.
    static u16 ServiceOverrideCode();
    static bool PutServiceOverrideCode(u16 code);

    // The unlock prompt's target, held until it is opened or deleted.
    static TUiState* m_wizardHomePtr;

    // Step callbacks.
    static void SelectSecurityEnableStatusDataAcquire(TUiState* s);
    static void SelectSecurityEnableStatusDataCommit(TUiState* s);
    static void SecurityEnterNewPasswordDataCommit(TUiState* s);
    static void SecurityConfirmNewPasswordDataCommit(TUiState* s);
    static void DisableSecurityEnterCurPwdDataCommit(TUiState* s);
    static void ChangePasswordEnterCurPwdDataCommit(TUiState* s);
    static void SecurityPasswordPromptScreenDataAcquire(TUiState* s);
    static void SecurityPasswordPromptScreenRightKey(TUiState* s);
    static void SecurityPasswordPromptScreenLeftKey(TUiState* s);
    static void SecurityPasswordMismatchScreenDataAcquire(TUiState* s);
    static void SecurityPasswordMismatchScreenLeftKey(TUiState* s);
    static void SecurityUnlockedScreenDataAcquire(TUiState* s);
    static void SecurityUnlockedScreenRightKey(TUiState* s);

private:
    // The number typed into a password step.
    static u16 EnteredPassword(TUiState* s);
    // Hands s to the stack as the next step, home level given.
    static void Next(TUiState* s, short homeLevel);
    static void StorePassword(u16 password);
};
