#pragma once
#include <memory>

#include "TSetupWizard.h"
#include "TUiStateInputScreen.h"

class TBaseWin;

// One step of a setup wizard's flow part. A family whose first step is the
// method step itself owns the wizard through it.
class TSetupWizardStep : public TUiStateInputScreen {
public:
    TSetupWizardStep(TSetupWizard* wizard, TSetupWizard::StepT kind, TBaseWin* window, bool withCancel);
    TSetupWizardStep(std::unique_ptr<TSetupWizard> owned, TSetupWizard::StepT kind);
    ~TSetupWizardStep() override;

    TSetupWizard& Wizard() const { return *m_wizard; }
    TSetupWizard::StepT Kind() const { return m_kind; }
    // Whether the step's right prompt reads Next (not Finish).
    bool LeadsOn() const { return m_leadsOn; }
    void LeadsOn(bool on) { m_leadsOn = on; }

private:
    static void OnAcquire(TUiState* s);
    static void OnCommit(TUiState* s);
    static void OnCancel(TUiState* s);

    std::unique_ptr<TSetupWizard> m_owned;
    TSetupWizard* m_wizard;
    TSetupWizard::StepT m_kind;
    bool m_leadsOn;
};
