#pragma once
#include <functional>

#include "TVerifyQuestion.h"

// The verify question of the Kir-Van and Kir-Vuko calibrations: Yes stores
// the working copy first; when the program refuses it, notice 1110
// "Setting failed" shows instead of the diagnostics and the live program
// stays as it was.
class TAvVerifyQuestion : public TVerifyQuestion {
public:
    TAvVerifyQuestion(SensorPortT port, const TWizardHome& wizard, std::function<bool()> store);
    ~TAvVerifyQuestion() override;

    TUiState* RightSoftkeyButton() override;

private:
    std::function<bool()> m_store;
};
