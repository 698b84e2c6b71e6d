#pragma once
#include <functional>
#include <string>
#include <vector>

#include "TDataLog.h"
#include "TFakeSensorBus.h"
#include "TPgmSettings.h"
#include "TSensor.h"
#include "TSensorFixture.h"
#include "UtilLinks.h"

class TSensor;

// The velocity drivers' tests: the sensor fixture with started data and
// file logs, recorded events, a recording sensor bus and helpers to hand a
// driver a reply and to edit the live program.
class TVelocityFixture : public TSensorFixture, public IEventSink {
protected:
    void SetUp() override;
    void TearDown() override;
    void AddEvent(TEventIds::EventIdT id, char) override { m_events.push_back(id); }

    // The reply as the UART leaves it in the frame buffer, decoded.
    static u8 Decode(TSensor& driver, const std::string& reply, MeasureTypeT type = MEASURE_ROUTINE);
    enum StepsT { BOOT_STEPS, DATA_STEPS };
    // The driver's boot or data sequence from its first step, one reply for
    // each command it sends, as long as it sends; the decode results.
    static std::vector<u8> Steps(TSensor& driver, StepsT steps, const std::vector<std::string>& replies,
                                 MeasureTypeT type = MEASURE_ROUTINE);
    // The driver's last sensor-info record (infoSize bytes, its f32 at
    // offset value) and its file of fileWords words, header type byte type.
    static void CheckRecordFile(TSensor& driver, u16 infoSize, u32 offset, f32 value, u32 fileWords, u8 type);
    void EditPgm(const std::function<void(TPgmSettings&)>& edit);
    // Port 1 a circular pipe of 12 in (with more edits of the program), the
    // driver bound there as type.
    void BindPort1(TSensor& driver, SensorTypeT type, const std::function<void(TPgmSettings&)>& more = nullptr);
    // Channel c of the program: source, sensor type, parameter, 1-minute
    // interval.
    static void PutChannel(TPgmSettings& p, u8 c, u8 source, SensorTypeT type, ParamTypeT param);
    static f32 Now(u8 chan);
    // The values written to the data log for a channel, oldest first.
    static std::vector<f32> Logged(u8 chan);
    u32 Count(TEventIds::EventIdT id) const;

    TFakeSensorBus* m_bus = nullptr;
    std::vector<TEventIds::EventIdT> m_events;
};

// An ASCII frame with its checksum: open + body + "#" + CCCC + tail.
std::string AsciiFrame(char open, const std::string& body, char close, const std::string& afterCksum);
