#pragma once
#include "TDataDef.h"
#include "TUiState.h"
#include "Types.h"

class TAvCalibCopy;
class TBaseWin;
class TPgmSettings;
class TWizardHome;

// The first page of a Kir-Van or Kir-Vuko calibration wizard and the count
// page after its choice: either the count of readings of the kind the
// caller named, or the choice of the kind (radio rows) followed by that
// count. Its right key (or the count page's) goes on to the family's
// confirmation of the kind; its left key leaves the wizard. A family keeps
// its wizard's statics, describes them in a FamilyT and derives its first
// page from this one; its record derives from RecordT.
class TAvCalibStart : public TUiState {
public:
    // The part of a family's wizard record the first pages use.
    struct RecordT {
        SensorPortT port = SENSOR_PORT_NONE;
        // A kind (an index into FamilyT::kinds), or kindCount: the choice.
        u32 type = 0;
        TPgmSettings* lent = nullptr;  // the menu's copy worked on, else null
        u8 count = 1;
        u32 chosen = 0;  // the kind the choice page took
    };
    struct FamilyT {
        SensorTypeT sensor;  // titles the count page with the port's setup title
        const u32* kinds;    // the choice rows' text ids, in the kinds' order
        u32 kindCount;
        TWizardHome& wizard;
        TAvCalibCopy& copy;
        RecordT* (*record)();  // the running wizard's record; null when none
        // The confirmation page of a kind (the family notes the kind).
        TUiState* (*confirmation)(u32 kind);
        // The count page's commit: the family's call of CountCommit.
        UiStateFuncT countCommit;
        // The first page's end, after the copy's: the family's wizard ended.
        void (*end)();
    };

    // A record just begun gets its shared part; returns the first page's
    // window for it.
    static TBaseWin* Begun(const FamilyT& family, RecordT& rec, SensorPortT port, u32 type, TPgmSettings* lent);
    // The count page after the choice: the count taken, the confirmation of
    // the chosen kind queued over it.
    static void CountCommit(TUiState* s, const FamilyT& family);

    ~TAvCalibStart() override;

    TUiState* LeftSoftkeyButton() override;
    TUiState* RightSoftkeyButton() override;
    void DataAcquire() override;

protected:
    // Takes the wizard's copy: the record's lent one, else one of its own.
    TAvCalibStart(TBaseWin* window, const FamilyT& family);

private:
    const FamilyT& m_family;
    bool m_built = false;
};
