/*
 * Puts the closing yes/no question of a wizard and turns the pressed key into the next state: left
 * goes where the wizard's Leave points, right runs the hook and hands back the port's sensor
 * diagnostics.
 */
#include "TVerifyQuestion.h"

#include "TConfirmationWin.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TUiStateSensorDiag.h"
#include "TWizardHome.h"
#include "TextIds.h"

// The wizard is held by reference and must outlive this state.
TVerifyQuestion::TVerifyQuestion(SensorPortT port, const TWizardHome& wizard, std::function<void()> beforeYes)
    : TUiStateInputScreen(new TConfirmationWin(), nullptr, nullptr, nullptr, nullptr),
      m_port(port),
      m_wizard(wizard),
      m_beforeYes(std::move(beforeYes)) {}

TVerifyQuestion::~TVerifyQuestion() = default;

void TVerifyQuestion::DataAcquire() {
    TUiStateInputScreen::DataAcquire();
    // A return to this state skips the texts, which are set on first entry.
    if (Reentering()) return;
    auto* w = static_cast<TConfirmationWin*>(Window());
    w->Heading(TSensorText::Of(kTextVerify));
    w->ConfirmationMsg(TSensorText::Of(kTextQuestion));
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextNo));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextYes));
}

TUiState* TVerifyQuestion::LeftSoftkeyButton() {
    Leaving(KEY_BACK);
    return m_wizard.Leave(this);
}

TUiState* TVerifyQuestion::RightSoftkeyButton() {
    Leaving(KEY_ACCEPTED);
    // Tested first, as calling an empty std::function throws.
    if (m_beforeYes) m_beforeYes();
    TUiState* diag = TUiStateSensorDiag::CreateSensorDiagScreen(m_port);
    if (diag == nullptr) return nullptr;
    // Counted from this question, the diagnostics going on top of it.
    diag->HomeLevel(m_wizard.LevelAboveHome());
    return diag;
}
