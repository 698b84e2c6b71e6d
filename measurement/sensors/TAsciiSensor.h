#pragma once
#include "TAsciiFrame.h"
#include "TFileLog.h"
#include "TFilterRing.h"
#include "TPortChannels.h"
#include "TSensor.h"
#include "TUartDriver.h"

// What the two ASCII velocity drivers (Kir-Van, Kir-Vuko) do alike: the
// walk through their command table, the bus set-up at power-on, the level
// and velocity filters, the channel store with the totals at logging, and
// the raw sensor-info record with the file that serves it. Each driver
// keeps its table, its decoders, its processing and its fields.
class TAsciiSensor : public TSensor {
public:
    // What tells the drivers apart in the shared steps.
    struct TKind {
        const char* module;  // the driver's assertion module
        const TAsciiFrame::TCmd* cmds;
        u32 numCmds;
        u32 powerLevel;
        TUartDriver::RS485ModeT busMode;  // the transceiver once the UART is set up
        SensorTypeT channelType;          // the type its log channels name
        TFileLog::FileLogRecTypeT record;
        u16 infoSize;       // the sensor-info record
        bool withFft;  // the record carries the port's FFT slot after the info
    };
    // The file-log header before a record's body.
    static constexpr u32 kRecordHeaderSize = 14;

    bool ReadFile(SlavePortT link, u32 byteOffset, u16 byteCount, u8* dst) override;
    u32 GetFileSize(SlavePortT link) override;
    void GeneratePulse(double residue, float volumePerPulse, char totalizer) override;
    u8 GetCmdRetries() override;
    u32 GetCmdTimeout() override;
    u8 GetCommandTransferID() override { return 100; }
    u8 SendFwUpdateCmds(char reset, MeasureTypeT type) override;
    void ProcessFlow(TTimeDate& time) override;
    void TurnOnSensor(SensorPortT port, char keepPower) override;
    u8 GetLastSensorInfo(void* buffer, u16 size) override;

protected:
    // The most values a driver hands the port's channels.
    static constexpr u32 kMaxChannelValues = 12;
    static constexpr u16 kMaxInfoSize = 72;

    // Starts with no step under way (the index past the table).
    explicit TAsciiSensor(const TKind& kind);

    // The table's steps first..last from the first, the bus purged.
    void StartSteps(s32 first, s32 last);
    // The row of the current step, state given its transfer index; null when
    // the steps are done, or (an assertion) the index left first..last.
    const TAsciiFrame::TCmd* NextStep(s32 first, s32 last, u32* state);
    // NextStep's row sent as tabled; 1 when a command went out.
    u8 SendStep(s32 first, s32 last, u32* state);
    // The port taken and the filters cleared (under the lock, from Init).
    void TakePort(SensorPortT port);
    // A copy of value taken under the driver lock.
    template <class T>
    T Locked(const T& value) {
        Lock();
        const T copy = value;
        Unlock();
        return copy;
    }

    // At logging the buffered readings averaged first; then the values to
    // the port's channels and the totals once for each logged flow channel.
    void StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow);
    // The record of the current values, with the port's FFT slot where the
    // kind has one.
    void WriteRawRecord();

    // The record's body: the info, and the FFT slot after it.
    u16 PayloadSize() const;
    u32 RecordSize() const;

    s32 m_cmdIndex;
    s32 m_lastCmdIndex;
    TFilterRing<f32> m_lvlMedian;
    TFilterRing<f32> m_velMedian;

private:
    // The means of the buffered readings into the current values.
    virtual void AvgBufferMeasurement() = 0;
    // The current values for the port's channels into values (at most
    // kMaxChannelValues); their count.
    virtual u32 ChannelValues(TPortChannels::ParamValueStruct* values) = 0;
    // The flow (gpm) the totals take.
    virtual f32 Flow() const = 0;
    // The sensor-info record of the current values, infoSize bytes.
    virtual void SerializeInfo(u8* out) const = 0;

    const TKind& m_kind;
};
