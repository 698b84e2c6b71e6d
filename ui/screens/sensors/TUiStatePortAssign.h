#pragma once
#include <atomic>
#include <memory>

#include "TDataDef.h"
#include "TUiState.h"

class TChoiceList;
class TPgmSettings;

// Port Assignments: which sensor is connected to each port. Owns the table
// of each port's sensor type that the sensor screens show; the sensor
// object writes it from its own thread when it identifies a port.
// Reassigning a port frees its logged channels; when that changes the
// logged-channel layout the user confirms that the data log becomes
// invalid before anything is stored.
class TUiStatePortAssign : public TUiState {
public:
    TUiStatePortAssign();
    ~TUiStatePortAssign() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;
    void DataReacquire() override;

    // The table entry; the first call fills the table from the logged
    // channels, then the program's assignment.
    static SensorTypeT GetSensorType(SensorPortT port);
    // From the sensor object: the type it identified on a port.
    static void SetSensorType(SensorPortT port, SensorTypeT type);
    // The screen to show when a port's detected sensor differs from its
    // program's; null: none.
    static TUiState* CheckSensorConflict(SensorPortT port);
    // Every entry back to the sensor object's current type.
    static void UnchangeSensorPortAssignment();
    // The copy waiting for the data-invalidation answer (tests).
    static TPgmSettings* PendingPgm() { return m_myPgmPtr.get(); }
    // Forgets the table (a new program run, tests).
    static void ResetTable();

private:
    static void InitTable();
    static TUiState* TypeChosen(TChoiceList& list, u32 type);
    static void ChangedDataCommit(TUiState* s);
    static void ChangedDataCancel(TUiState* s);

    static std::atomic<u32> m_portAssignment[4];
    static std::atomic<bool> m_initDone;
    static std::unique_ptr<TPgmSettings> m_myPgmPtr;
};
