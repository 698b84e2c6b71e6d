#include "TUiStatePortAssign.h"

#include "TSelectListWin.h"
#include "TTitleBar.h"

namespace {
constexpr u32 kTextTitle = 203;
constexpr u32 kProgrammingIcon = 114;
}  // namespace

TUiStatePortAssign::TUiStatePortAssign() : TUiState(new TSelectListWin(0)) {
    Window()->TitleBar()->Title(static_cast<ELngMess>(kTextTitle));
    Window()->TitleBar()->LeftIconID(kProgrammingIcon);
}

TUiStatePortAssign::~TUiStatePortAssign() = default;

TUiState* TUiStatePortAssign::LeftSoftkeyButton() { return HomeState(HomeLevel()); }

TUiState* TUiStatePortAssign::CheckSensorConflict(SensorPortT) { return nullptr; }

void TUiStatePortAssign::UnchangeSensorPortAssignment() {}
