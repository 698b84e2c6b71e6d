/*
 * Edits one bit of the program's options word as the opening step of a longer wizard. On entry the
 * screen loads the wizard record, sets the record's extra field from the stored bit and shows it
 * as two radio rows. The right key copies the chosen row back into the record and lets the wizard
 * pick the next screen. The program is not touched here: the wizard definition carries a function
 * that writes the bit into a settings copy and another that opens the level calibration
 * afterwards.
 */
#include "TUiStatePirelSetup.h"

#include "TPgmFile.h"
#include "TPromptBar.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TSetupWizardStep.h"
#include "TUiStatePirelCalib.h"
#include "TextIds.h"

namespace {
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
}  // namespace


const TSetupWizard::DefT TUiStatePirelSetup::m_def = {SENSOR_PIREL, TSetupWizard::HEADING_TEXT_THEN_BLANK, false,
                                                      &TUiStatePirelSetup::SaveDirection,
                                                      &TUiStatePirelSetup::LevelCalibration,
                                                      /*stepsFollow*/ false,
                                                      /*followsLastDimension*/ false,
                                                      /*titleHome*/ true};

TUiStatePirelSetup::TUiStatePirelSetup(SensorPortT port)
    : TUiState(new TSelectListWin(0)), m_wizard(std::make_unique<TSetupWizard>(m_def, port)) {}

TUiStatePirelSetup::~TUiStatePirelSetup() = default;

void TUiStatePirelSetup::DataAcquire() {
    m_wizard->Load();
    TSetupWizard::RecordT& r = m_wizard->Record();
    // The masked value is 0 or 0x80000; it is reduced to 0 or 1 because the record and the row
    // tags below use those values.
    r.extra = (TPgmFile::GetPgm()->GetPirelOptionsFlag(r.port) & kReversedBit) != 0 ? 1 : 0;
    auto* w = static_cast<TSelectListWin*>(Window());
    TSensorText::Title(w, m_wizard->Title(), kIcon);
    w->ClientColor(kColour);
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    TSetupWizard::Heading(this, kTextSelectTheDirectionOf, TSetupWizard::HEADING_TEXT_THEN_BLANK);
    w->ClearList();
    w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(kTextNormal)), 0);
    w->AddButton(TSelectButton::RadioButtonItem(TSensorText::Of(kTextReversed)), 1);
    const int ix = r.extra != 0 ? 1 : 0;
    w->SelectedIx(ix);
    w->Checked(ix, 1);
}

TUiState* TUiStatePirelSetup::LeftSoftkeyButton() { return HomeState(1); }

TUiState* TUiStatePirelSetup::RightSoftkeyButton() {
    // The home state goes in before the step is taken, because LevelCalibration later passes
    // w.Home() on to the calibration wizard.
    m_wizard->Home(PreviousState());
    m_wizard->Record().extra = static_cast<u32>(static_cast<TSelectListWin*>(Window())->SelectedTag());
    return m_wizard->MethodStep();
}

bool TUiStatePirelSetup::SaveDirection(TPgmSettings& pgm, const TSetupWizard::RecordT& r) {
    u32 word = pgm.GetPirelOptionsFlag(r.port);
    // Only the direction bit changes, the other option bits keep their values: 0x80001 with extra
    // 0 becomes 0x1, and 0x1 with extra 1 becomes 0x80001.
    word = r.extra != 0 ? (word | kReversedBit) : (word & ~kReversedBit);
    return pgm.PutPirelOptionsFlag(r.port, word);
}

TUiState* TUiStatePirelSetup::LevelCalibration(const TSetupWizard& w, short homeLevel) {
    return TUiStatePirelCalib::LevelAfterSetup(w.Port(), w.Home(), homeLevel);
}
