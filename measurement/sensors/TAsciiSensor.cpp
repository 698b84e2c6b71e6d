/*
 * Carries the steps the ASCII velocity drivers share, steered by the TKind each one passes in. A
 * driver sets a range with StartSteps and sends from it with SendStep; nothing here advances
 * m_cmdIndex, so the driver must do so between steps. Readings then go through
 * StoreDataAndProcessFlow to the channels, totals and raw record. WriteRawRecord remembers its
 * record in m_infoRecord, from which the file and last-info calls read.
 */
#include "TAsciiSensor.h"

#include "QAssert.h"
#include "TPgmSettings.h"
#include "TSensorFsm.h"
#include "TSensorPwrDriver.h"
#include "TSensorRecordFile.h"
#include "TTimeDate.h"

// The kind is held by reference and must outlive the sensor.
TAsciiSensor::TAsciiSensor(const TKind& kind)
    : m_cmdIndex(static_cast<s32>(kind.numCmds)), m_lastCmdIndex(static_cast<s32>(kind.numCmds)), m_kind(kind) {}

// ---- bus ----

u8 TAsciiSensor::GetCmdRetries() {
    const TAsciiFrame::TCmd* c = TAsciiFrame::Cmd(m_kind.cmds, m_kind.numCmds, m_cmdIndex, m_kind.module);
    return c != nullptr ? static_cast<u8>(c->retries) : 0;
}

u32 TAsciiSensor::GetCmdTimeout() {
    const TAsciiFrame::TCmd* c = TAsciiFrame::Cmd(m_kind.cmds, m_kind.numCmds, m_cmdIndex, m_kind.module);
    return c != nullptr ? c->timeout : 0;
}

void TAsciiSensor::StartSteps(s32 first, s32 last) {
    if (m_uartPtr != nullptr) m_uartPtr->Purge();
    m_cmdIndex = first;
    m_lastCmdIndex = last;
}

const TAsciiFrame::TCmd* TAsciiSensor::NextStep(s32 first, s32 last, u32* state) {
    // The range given to StartSteps is finished, which is the normal end and raises no assertion.
    if (m_cmdIndex > m_lastCmdIndex) return nullptr;
    if (m_cmdIndex < first || m_cmdIndex > last) {
        Q_FAIL(m_kind.module);
        return nullptr;
    }
    // The step index goes in the upper 16 bits: step 3 gives 0x00030000.
    if (state != nullptr) *state = static_cast<u32>(m_cmdIndex) << 16;
    return &m_kind.cmds[m_cmdIndex];
}

u8 TAsciiSensor::SendStep(s32 first, s32 last, u32* state) {
    const TAsciiFrame::TCmd* c = NextStep(first, last, state);
    if (c == nullptr) return 0;
    TAsciiFrame::Send(m_uartPtr, c->text);
    // Also 1 for a row with empty text, where nothing is sent and only a reply is awaited.
    return 1;
}

u8 TAsciiSensor::SendFwUpdateCmds(char, MeasureTypeT) {
    Q_FAIL(m_kind.module);
    return 0;
}

void TAsciiSensor::TurnOnSensor(SensorPortT port, char keepPower) {
    if (m_uartPtr != nullptr) {
        m_uartPtr->UartPortInit(TUartDriver::UART_PARITY_NONE, TUartDriver::UART_BAUD_19200, m_msgBuf, kMsgBufSize);
        m_uartPtr->CfgRS485(m_kind.busMode);
    }
    // Power comes after the UART set-up, so the port is ready when the sensor starts. A nonzero
    // keepPower leaves the supply as it is.
    if (keepPower == 0 && m_pwrPtr != nullptr) m_pwrPtr->On(static_cast<u8>(port), m_kind.powerLevel);
}

// ---- processing ----

void TAsciiSensor::TakePort(SensorPortT port) {
    m_port = port;
    m_lvlMedian.Clear();
    m_velMedian.Clear();
}

void TAsciiSensor::StoreDataAndProcessFlow(TTimeDate& time, MeasureTypeT type, char logNow) {
    const u32 t = TTimeDate::BuildToSecsSince2K(time);
    if (type == MEASURE_ROUTINE && logNow != 0) {
        // Written before the averaging replaces the current values, so the record shows the latest
        // reading and not the mean.
        if (IsDiagnosticCaptureRunning(m_port)) WriteRawRecord();
        AvgBufferMeasurement();
    }
    TPortChannels::ParamValueStruct values[kMaxChannelValues];
    const u32 count = ChannelValues(values);
    const u32 flows = TPortChannels::Store(*m_pgm, m_port, m_kind.channelType, t, logNow, values, count);
    // The totals once for each logged flow channel of the driver's own type,
    // and only for a flow; an inhibited driver (a DUZ its Kir-Van turned
    // off) totals nothing.
    for (u32 i = 0; i < flows && IsInhibited() == 0 && Flow() > 0; ++i) ProcessFlow(time);
    if (logNow != 0) sensorFsmG.SetLastLoggingTime(TTimeDate::GetSecondsSince2K());
}

void TAsciiSensor::ProcessFlow(TTimeDate&) { TotalizeFlow(Flow()); }

void TAsciiSensor::GeneratePulse(double residue, float volumePerPulse, char totalizer) {
    OrderPulses(residue, volumePerPulse, totalizer);
}

// ---- record and file ----

u16 TAsciiSensor::PayloadSize() const {
    return static_cast<u16>(m_kind.infoSize + (m_kind.withFft ? kUtilBufSize : 0));
}

u32 TAsciiSensor::RecordSize() const { return kRecordHeaderSize + PayloadSize(); }

void TAsciiSensor::WriteRawRecord() {
    // The port indexes m_utilBuff below, so it is checked first.
    if (m_port >= kNumPorts) {
        Q_FAIL(m_kind.module);
        return;
    }
    // SerializeInfo fills infoSize bytes, so a kind's infoSize must not exceed kMaxInfoSize.
    u8 info[kMaxInfoSize];
    SerializeInfo(info);
    const u8* fft = m_kind.withFft ? m_utilBuff[m_port] : nullptr;
    const u16 fftSize = m_kind.withFft ? static_cast<u16>(kUtilBufSize) : 0;
    m_infoRecord = fLogG.Write(m_kind.record, static_cast<DataSourceT>(m_port + 1), info, m_kind.infoSize, fft,
                               fftSize);
}

bool TAsciiSensor::ReadFile(SlavePortT, u32 byteOffset, u16 byteCount, u8* dst) {
    return TSensorRecordFile::Read(m_kind.record, RecordSize(), m_infoRecord, byteOffset, byteCount, dst);
}

// Half the record's bytes, a count of 16-bit units: 72 info bytes without FFT give (14 + 72) / 2 =
// 43.
u32 TAsciiSensor::GetFileSize(SlavePortT) { return RecordSize() / 2; }

u8 TAsciiSensor::GetLastSensorInfo(void* buffer, u16 size) {
    // The size must match exactly; a caller with another layout gets 0 and an untouched buffer.
    if (size != m_kind.infoSize) return 0;
    return TSensorRecordFile::LastInfo(m_kind.record, PayloadSize(), m_infoRecord, buffer, size);
}
