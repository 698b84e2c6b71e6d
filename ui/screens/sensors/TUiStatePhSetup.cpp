/*
 * Asks for the mains frequency on one spinner screen and, on the right key, writes it with the
 * always-on flag to a fresh program copy and stores that copy before choosing where to go. The
 * constructor loads the stored value and DataAcquire shows it. Port, frequency and home screen are
 * static, so a second instance would overwrite those of the first.
 */
#include "TUiStatePhSetup.h"

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TInputEntryWin.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TPortReadiness.h"
#include "TPromptBar.h"
#include "TSensorText.h"
#include "TSetupWizard.h"
#include "TTextSpinner.h"
#include "TTitleBar.h"
#include "TUiStatePhCalib.h"
#include "TWizardHome.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TUiStatePhSetup'";
constexpr u32 kIcon = 100;
constexpr u32 kColour = 111;
}  // namespace

const ELngMess TUiStatePhSetup::m_freqs[] = {static_cast<ELngMess>(kText50), static_cast<ELngMess>(kText60),
                                             static_cast<ELngMess>(0)};
SensorPortT TUiStatePhSetup::m_port = SENSOR_PORT_NONE;
u8 TUiStatePhSetup::m_lineFreq = 0;
TUiState* TUiStatePhSetup::m_wizardHomePtr = nullptr;

// Anything but the 50 Hz text counts as 60 Hz, just as FreqIndex shows any stored value but 1 as
// 60 Hz.
u8 TUiStatePhSetup::FreqOf(ELngMess shown) { return static_cast<u32>(shown) == kText50 ? 1 : 0; }

TUiStatePhSetup::TUiStatePhSetup(SensorPortT port) : TUiState(new TInputEntryWin(0, 10, 130, 160, 239)) {
    m_port = port;
    m_lineFreq = TPgmFile::GetPgm()->GetPhACFreqType(port);
}

TUiStatePhSetup::~TUiStatePhSetup() = default;

void TUiStatePhSetup::DataAcquire() {
    auto* w = static_cast<TInputEntryWin*>(Window());
    TSensorText::Title(w, TSensorText::PortTitle(kTextSetupPort, m_port, SENSOR_PH), kIcon);
    w->ClientColor(kColour);
    w->PromptBar()->PromptLeft(TSensorText::Id(kTextBack));
    w->PromptBar()->PromptRight(TSensorText::Id(kTextNext));
    w->PromptBar()->Cursor(TPromptBar::CURSOR_UP_DOWN);
    TSetupWizard::Heading(this, kTextHeading, TSetupWizard::HEADING_TEXT_THEN_BLANK);
    w->Spinner(new TTextSpinner(m_freqs, FreqIndex(m_lineFreq), static_cast<ELngMess>(0)), 0);
    w->IsInstructVisible(0);
}

TUiState* TUiStatePhSetup::LeftSoftkeyButton() { return HomeState(1); }

TUiState* TUiStatePhSetup::RightSoftkeyButton() {
    auto* w = static_cast<TInputEntryWin*>(Window());
    auto* spin = dynamic_cast<TTextSpinner*>(w->Spinner());
    if (spin == nullptr) {
        Q_FAIL(kModule);
        return nullptr;
    }
    m_wizardHomePtr = PreviousState();
    m_lineFreq = FreqOf(spin->CurrentStringID());
    auto copy = TPgmCopyHolder::Fresh();
    // The chain stops at the first refusal, so a copy that took only some of the values is never
    // stored.
    if (!copy->PutPhACFreqType(m_port, m_lineFreq) || !copy->PutPhAlwaysOn(m_port, 1) ||
        !TPgmCopyHolder::StoreCopy(*copy)) {
        // What a PC wrote elsewhere in the program may keep it from storing.
        return sensorScreenHostLinkG->SettingFailedNotice(2);
    }
    TUiState* next = nullptr;
    if (TPortReadiness::IsReadyForCalibration(m_port, SENSOR_PH)) {
        next = TUiStatePhCalib::AfterSetup(m_port, m_wizardHomePtr);
    }
    // Reached with the setting already stored; next stays null when the port isn't ready or when
    // AfterSetup gives no screen, and both cases end at home.
    if (next == nullptr) {
        TWizardHome::HandTitle(m_wizardHomePtr, w->TitleBar()->Title());
        return m_wizardHomePtr;
    }
    if (next->Window() != nullptr) TSensorText::Title(next->Window(), w->TitleBar()->Title(), kIcon);
    return next;
}
