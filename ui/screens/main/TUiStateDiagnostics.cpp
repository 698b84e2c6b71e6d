#include "TUiStateDiagnostics.h"

#include "TGenSettings.h"
#include "TIOFsm.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TTitleBar.h"
#include "TUiTargets.h"
#include "TUiText.h"

namespace {

constexpr u32 kTextTitle = 4;
constexpr u32 kIconSmall = 96;
constexpr u32 kTextStatus = 78;
constexpr u32 kTextEventLog = 411;
constexpr u32 kTextAlarmLog = 410;
constexpr u32 kTextSensorPorts = 70;
constexpr u32 kTextIntIo = 918;
constexpr u32 kTextExtIo = 919;
constexpr u32 kTextKeypad = 651;
constexpr u32 kTextDisplay = 444;

const u32 kRows[] = {kTextStatus, kTextEventLog, kTextAlarmLog, kTextSensorPorts,
                     kTextIntIo,  kTextExtIo,    kTextKeypad,   kTextDisplay};

}  // namespace

TUiStateDiagnostics::TUiStateDiagnostics() : TUiState(new TSelectListWin(0)) {}

TUiStateDiagnostics::~TUiStateDiagnostics() = default;

void TUiStateDiagnostics::DataAcquire() {
    auto* w = static_cast<TSelectListWin*>(Window());
    w->TitleBar()->Title(TUiText::Id(kTextTitle));
    w->TitleBar()->LeftIconID(kIconSmall);
    const bool module = genSettingsG.GetRT54KEnFlgStat() != 0 && ioFsmG.IsModuleConnected();
    for (u32 tag : kRows) {
        if (tag == kTextExtIo && !module) continue;
        w->AddButton(TSelectButton::ListMenuItem(TUiText::Of(tag)), tag);
    }
    w->SelectedIx(0);
}

TUiState* TUiStateDiagnostics::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStateDiagnostics::RightSoftkeyButton() {
    switch (static_cast<TSelectListWin*>(Window())->SelectedTag()) {
        case kTextStatus:
            // Pushed on top of this menu, unlike the Status key.
            return NewStatusScreen();
        case kTextEventLog:
            return TUiTargets::Create(TARGET_EVENT_LOG);
        case kTextAlarmLog:
            return TUiTargets::Create(TARGET_ALARM_LOG);
        case kTextIntIo:
            return TUiTargets::Create(TARGET_INT_IO_DIAG);
        case kTextExtIo:
            return TUiTargets::Create(TARGET_IO_DIAG);
        case kTextKeypad:
            return TUiTargets::Create(TARGET_KEYPAD_TEST);
        default:
            return nullptr;
    }
}
