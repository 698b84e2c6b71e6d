#pragma once
#include <functional>

#include "TDataDef.h"
#include "TUiStateInputScreen.h"

class TWizardHome;

// The last step of a calibration wizard: heading 551 "Verify", message 809,
// Yes / No. Yes runs the wizard's hook (a wizard with its own copy stores
// it there), then opens the port's sensor diagnostics on top with a home
// level that leads back to the wizard home when it is left. No returns to
// the wizard home, which pops the whole wizard. The title and left icon
// are the step's before it (set by the caller, e.g. TWizardHome::Follow).
class TVerifyQuestion : public TUiStateInputScreen {
public:

    TVerifyQuestion(SensorPortT port, const TWizardHome& wizard, std::function<void()> beforeYes = nullptr);
    ~TVerifyQuestion() override;

    void DataAcquire() override;
    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;

private:
    SensorPortT m_port;
    const TWizardHome& m_wizard;
    std::function<void()> m_beforeYes;
};
