#pragma once
#include <map>
#include <vector>

#include "IForcedQueries.h"
#include "SensorScreenLinks.h"
#include "TKeyScript.h"
#include "TPgmSettings.h"

// The sensor object as the sensor screens see it: forced queries accepted
// or refused, a status word the test sets, the records of the last query.
class TFakeSensorControl : public IForcedQueries {
public:
    u8 StartForced(SensorPortT port, MeasureTypeT type, bool) override {
        requests.push_back({static_cast<u8>(port), static_cast<u8>(type)});
        if (accept) status = 2;
        return accept ? 1 : 0;
    }
    u32 ForcedStatus() override { return status; }

    bool accept = true;
    u8 status = 0;
    std::vector<std::pair<u8, u8>> requests;
};

class TFakeSensorRecords : public ISensorRecords {
public:
    bool GetLastSensorInfo(SensorPortT, void* buffer, u16 size) override;
    std::vector<u8> record;
};

// Key scripts over the sensor screens, two-port model, lock open, sensors
// detected as the test sets them.
class TSensorScreenFixture : public TKeyScript {
protected:
    void Arrange() override;
    void TearDown() override;
    virtual void ArrangeSensors() {}

    // Ticks left to the current sensor wait; -1 when none is shown.
    static int WaitLeft();
    // What a PC writes into the live program through file 23 (nothing
    // checked): fn edits a copy, which then replaces the live image.
    template <class F>
    void PcWrites(F fn) {
        TPgmSettings p(0);
        CopyLive(p);
        fn(p);
        ApplyLive(p);
    }
    static void CopyLive(TPgmSettings& p);
    static void ApplyLive(TPgmSettings& p);
    static std::vector<u8> LiveImage();
    // Where a field of index i lies in the image.
    static u32 FieldOffset(TPgmSettings::PgmFieldT id, u32 i);

    TFakeSensorControl m_ctl;
    TFakeSensorRecords m_recs;
};
