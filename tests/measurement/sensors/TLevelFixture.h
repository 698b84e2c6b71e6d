#pragma once
#include <memory>
#include <string>
#include <vector>

#include "TFakeSensorBus.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSensor.h"
#include "TSensorFixture.h"
#include "TTimeDate.h"
#include "UtilLinks.h"

// A level driver on the recording bus with started logs, recorded events
// and the port's program at hand.
class TLevelFixture : public TSensorFixture {
protected:
    using Bytes = std::vector<u8>;

    void SetUp() override;
    void TearDown() override;

    // The driver on the port, bound with the device id, on a new recording bus.
    void Attach(TSensor& s, SensorPortT port, u16 deviceId = 0);
    // Changes the live program through a copy, as the editors do.
    template <class F>
    void EditPgm(F edit) {
        std::unique_ptr<TPgmSettings> copy(new TPgmSettings(0));
        TPgmFile::CopyPgm(copy.get());
        edit(*copy);
        ASSERT_TRUE(TPgmFile::SetPgm(copy.get()));
    }
    // Log channel c: the port's parameter of the sensor type.
    static void PutChannel(TPgmSettings& p, u8 c, SensorPortT port, SensorTypeT type, ParamTypeT param);
    // Flow = level (gpm per inch) through the power equation.
    static void PutLinearFlow(TPgmSettings& p, SensorPortT port);
    static f32 NowValue(u8 channel);
    // Runs the table of the driver; the results go to m_bus.m_results.
    bool Walk(TSensor& s, bool boot, MeasureTypeT type, u32* failed = nullptr);
    TTimeDate Now() const;

    // "01 03 ..." and a CRC from the board's own routine.
    static Bytes Hex(const std::string& text);
    static Bytes HexCrc(const std::string& text);
    static std::string ToHex(const Bytes& b);

    std::vector<u32> m_events;
    std::unique_ptr<TFakeSensorBus> m_bus;

private:
    struct TRecorder : IEventSink {
        std::vector<u32>* events = nullptr;
        void AddEvent(TEventIds::EventIdT id, char) override { events->push_back(id); }
    } m_recorder;
};
