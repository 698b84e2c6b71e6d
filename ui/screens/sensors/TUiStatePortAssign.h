#pragma once
#include "TDataDef.h"
#include "TUiState.h"

// What stands for the sensor port assignment until the sensor screens are
// in the program: an empty list titled "Change Port Assignments". It
// changes no assignment, so there is none to undo and no conflict to show.
class TUiStatePortAssign : public TUiState {
public:
    TUiStatePortAssign();
    ~TUiStatePortAssign() override;

    TUiState* LeftSoftkeyButton() override;

    // The screen to show when a port's detected sensor differs from its
    // program's; null: none.
    static TUiState* CheckSensorConflict(SensorPortT port);
    // Reloads the port table from the detected sensors, undoing an
    // assignment that was not confirmed.
    static void UnchangeSensorPortAssignment();
};
