/*
 * Tests the lock before the base class sees the key; while locked, it returns the unlock prompt or
 * just beeps.
 */
#include "TGuardedStep.h"

#include "SensorScreenLinks.h"

TGuardedStep::~TGuardedStep() = default;

TUiState* TGuardedStep::RightSoftkeyButton() {
    if (!IsSecurityUnlocked()) {
        TUiState* prompt = sensorScreenHostLinkG->UnlockPrompt();
        if (prompt != nullptr) return prompt;
        Beep();
        return nullptr;
    }
    return TUiStateInputScreen::RightSoftkeyButton();
}
