/*
 * Runs the first page of the RT5200 setup, a two-row choice of mounting, and supplies the wizard's
 * own hooks. DataAcquire loads the shared record and shows the stored mounting, and the right key
 * copies the checked row into the record's extra field before MethodStep goes on. SaveMounting
 * later writes that field to the program, and ZeroLevelCalibration starts the calibration wizard.
 */
#include "TUiStateUlvexSetup.h"

#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSetupWizardStep.h"
#include "TUiStateUlvexCalib.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
constexpr u8 kVelSrcMax = 6;
}  // namespace

const TSetupWizard::DefT TUiStateUlvexSetup::m_def = {SENSOR_ULVEX, TSetupWizard::HEADING_BLANK_ON_TOP, true,
                                                      &TUiStateUlvexSetup::SaveMounting,
                                                      &TUiStateUlvexSetup::ZeroLevelCalibration};

TUiStateUlvexSetup::TUiStateUlvexSetup(SensorPortT port)
    : TUiState(new TSelectListWin(0)), m_wizard(std::make_unique<TSetupWizard>(m_def, port)) {}

TUiStateUlvexSetup::~TUiStateUlvexSetup() = default;

void TUiStateUlvexSetup::LoadVelocitySource(TSetupWizard::RecordT& r) {
    // Valid sources are 0 to 6. With port value 2, a stored 9 becomes 3, while 6 stays as it is.
    if (r.velSrc > kVelSrcMax) r.velSrc = static_cast<u8>(r.port + 1);
}

void TUiStateUlvexSetup::DataAcquire() {
    m_wizard->Load();
    TSetupWizard::RecordT& r = m_wizard->Record();
    LoadVelocitySource(r);
    // Values other than 1 fall back to 0, the downlooking row. The rows below carry tags equal to
    // their index, so extra serves as index here and as tag on the right key.
    r.extra = TPgmFile::GetPgm()->GetUlvexSensorType(r.port) == 1 ? 1 : 0;
    auto* w = static_cast<TSelectListWin*>(Window());
    TSensorText::Title(w, m_wizard->Title(), kIcon);
    w->ClientColor(kColour);
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    TSetupWizard::Heading(this, kTextSelectTheTypeOf, TSetupWizard::HEADING_BLANK_ON_TOP);
    w->ClearList();
    w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(kTextDownlooking)), 0);
    w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(kTextInPipe)), 1);
    const int ix = r.extra != 0 ? 1 : 0;
    w->SelectedIx(ix);
    w->Checked(ix, 1);
}

// Nothing is stored before the end.
TUiState* TUiStateUlvexSetup::LeftSoftkeyButton() { return HomeState(1); }

TUiState* TUiStateUlvexSetup::RightSoftkeyButton() {
    m_wizard->Home(PreviousState());
    // SaveMounting sees the record and not this window, so the choice has to be in it before the
    // page is left.
    m_wizard->Record().extra = static_cast<u32>(static_cast<TSelectListWin*>(Window())->SelectedTag());
    return m_wizard->MethodStep();
}

bool TUiStateUlvexSetup::SaveMounting(TPgmSettings& pgm, const TSetupWizard::RecordT& r) {
    return pgm.PutUlvexSensorType(r.port, static_cast<u8>(r.extra));
}

TUiState* TUiStateUlvexSetup::ZeroLevelCalibration(const TSetupWizard& w, short) {
    return TUiStateUlvexCalib::CreateZeroLevelCalWizard(w.Port(), w.Home(), 0);
}
