/*
 * Passes an input screen's acquire, commit and cancel callbacks on to the wizard that the steps
 * share. The callbacks are static and cast the state back to this class, which holds because its
 * own constructor registers them.
 */
#include "TSetupWizardStep.h"

#include "TSelectListWin.h"

TSetupWizardStep::TSetupWizardStep(TSetupWizard* wizard, TSetupWizard::StepT kind, TBaseWin* window,
                                   bool withCancel)
    : TUiStateInputScreen(window, &OnAcquire, &OnCommit, withCancel ? &OnCancel : nullptr, nullptr),
      m_wizard(wizard),
      m_kind(kind),
      m_leadsOn(true) {}

TSetupWizardStep::TSetupWizardStep(std::unique_ptr<TSetupWizard> owned, TSetupWizard::StepT kind)
    : TSetupWizardStep(owned.get(), kind, new TSelectListWin(0), false) {
    // Moved only after the delegated constructor has taken the raw pointer; the move leaves the
    // wizard at the same address, so m_wizard stays valid.
    m_owned = std::move(owned);
}

TSetupWizardStep::~TSetupWizardStep() = default;

void TSetupWizardStep::OnAcquire(TUiState* s) {
    auto* step = static_cast<TSetupWizardStep*>(s);
    step->Wizard().Acquire(*step);
}

void TSetupWizardStep::OnCommit(TUiState* s) {
    auto* step = static_cast<TSetupWizardStep*>(s);
    step->Wizard().Commit(*step);
}

void TSetupWizardStep::OnCancel(TUiState* s) {
    auto* step = static_cast<TSetupWizardStep*>(s);
    step->Wizard().Cancel(*step);
}
