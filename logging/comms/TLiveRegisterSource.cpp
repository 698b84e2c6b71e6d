/*
 * Forwards the register server's reads and commands to the objects that run the instrument: logs,
 * sensor object, I/O objects, rain object, sampler driver and USB-host object. Nothing is kept
 * here, so each read shows the target's state at the moment of the call, and each command acts at
 * once on the caller's thread. Arguments arrive as plain register numbers and are cast to the
 * target's own types, in many places after a range check. A read outside the range gives 0 or
 * null, a command false. Where a target's call yields no result, true means just that the call was
 * made.
 */
#include "TLiveRegisterSource.h"

#include "TAlarmLog.h"
#include "TBubbler.h"
#include "TDataLog.h"
#include "TEventLog.h"
#include "TFileLog.h"
#include "TIOFsm.h"
#include "TIntIOFsm.h"
#include "TPgmFile.h"
#include "TRainFsm.h"
#include "TSampleDriver.h"
#include "TSampleLog.h"
#include "TSensor.h"
#include "TSensorFsm.h"
#include "TUSBHostFileSys.h"

u32 TLiveRegisterSource::LastLogTime() { return dataLogG.GetLastLogTime(); }
u32 TLiveRegisterSource::RingStart() { return dataLogG.Info().ringStart; }
// The port indexes an array inside the log's info record, so it is checked first here and in the
// two methods below. A bad port reads as 0, the same as a port with no bytes to count.
u32 TLiveRegisterSource::DeliveredBytes(SlavePortT port) {
    return port < SLAVE_PORT_COUNT ? dataLogG.Info().delivered[port] : 0;
}
u32 TLiveRegisterSource::UndeliveredBytes(SlavePortT port) {
    return port < SLAVE_PORT_COUNT ? dataLogG.Info().undelivered[port] : 0;
}
u32 TLiveRegisterSource::HeldBytes(SlavePortT port) {
    return port < SLAVE_PORT_COUNT ? dataLogG.Info().held[port] : 0;
}
// Looks the channel up in the live program and lets the data log choose the interval from that
// setup. 0 means that there is no program or that it gives no setup for the channel.
u8 TLiveRegisterSource::ActiveLogIntvl(u8 channel) {
    TPgmSettings::LogChanStruct chan{};
    const TPgmSettings* pgm = TPgmFile::GetPgm();
    if (pgm == nullptr || !pgm->GetLogChanSetupInfo(channel, chan)) return 0;
    return dataLogG.GetLogActiveIntvl(chan);
}
bool TLiveRegisterSource::StoreToFlash() { return dataLogG.StoreToFlash(); }
bool TLiveRegisterSource::InhibitDataLog(u16 seconds) {
    dataLogG.Inhibit(seconds);
    return true;
}
bool TLiveRegisterSource::ResumeDataLog() {
    dataLogG.Resume();
    return true;
}
// The position in the table is the log kind, so the order must follow the LOG_ constants of the
// interface; a new kind needs its entry at the matching place. Callers test for null before use.
TLogBase* TLiveRegisterSource::Log(u8 kind) {
    TLogBase* const logs[LOG_KIND_COUNT] = {&dataLogG, &eLogG, &fLogG, &aLogG, &sLogG};
    return kind < LOG_KIND_COUNT ? logs[kind] : nullptr;
}

bool TLiveRegisterSource::InhibitSensors(u16 seconds) {
    sensorFsmG.Inhibit(seconds);
    return true;
}
bool TLiveRegisterSource::ResumeSensors() {
    sensorFsmG.Resume();
    return true;
}
// The port counts from 0 and is cast as it comes, so the caller checks its range: TPgmSequence
// turns the master's port 1 into 0 before it calls.
bool TLiveRegisterSource::ForceQuery(u8 port, u8 type) {
    return sensorFsmG.ForceQuery(static_cast<SensorPortT>(port), static_cast<MeasureTypeT>(type)) != 0;
}
// TPgmSequence passes this number on unchanged as a command result, so its values are visible to
// the master.
u8 TLiveRegisterSource::ForceQueryStatus() { return static_cast<u8>(sensorFsmG.IsForceQueryInProcess()); }
bool TLiveRegisterSource::IsIdentifying() { return sensorFsmG.IsIdentifying(); }
f32 TLiveRegisterSource::FlowTotal(u8 port, bool resettable) {
    if (port >= TSensor::kNumPorts) return 0.0f;
    const auto p = static_cast<SensorPortT>(port);
    return resettable ? TSensor::GetResetTotalizerFlow(p) : TSensor::GetFlowTotalizer(p);
}
TFileInterface* TLiveRegisterSource::SensorDriver(SensorPortT port) {
    return port < TSensor::kNumPorts ? TSensor::GetSensorDriver(port) : nullptr;
}

u16 TLiveRegisterSource::AiAdcCounts() { return intIoFsmG.GetAIAdcCnts(); }
// An unknown item reads as 0, which a caller cannot tell from a true zero reading.
f32 TLiveRegisterSource::AiValue(u8 item) {
    switch (item) {
        case AI_LOOP_MFG_CAL: return intIoFsmG.GetAILoopValWithMfgCal();
        case AI_LOOP_USER_CAL: return intIoFsmG.GetAILoopValWithUserCal();
        case AI_PROCESS: return intIoFsmG.GetAIPrcsVal();
        case AI_MFG_GAIN: return intIoFsmG.GetAIMfgGain();
        case AI_MFG_OFFSET: return intIoFsmG.GetAIMfgOffset();
        case AI_USER_GAIN: return intIoFsmG.GetAIUserGain();
        case AI_USER_OFFSET: return intIoFsmG.GetAIUserOffset();
        default: return 0;
    }
}
u16 TLiveRegisterSource::AoDacCounts(u8 chan) { return intIoFsmG.GetAODacCnts(chan); }
// The channel is checked before the item, so the getters see existing outputs only.
f32 TLiveRegisterSource::AoValue(u8 chan, u8 item) {
    if (chan >= TIntIOFsm::AO_CHAN_COUNT) return 0;
    switch (item) {
        case AO_LOOP: return intIoFsmG.GetAOLoopVal(chan);
        case AO_PROCESS: return intIoFsmG.GetAOPrcsVal(chan);
        case AO_MFG_GAIN: return intIoFsmG.GetAOMfgGain(chan);
        case AO_MFG_OFFSET: return intIoFsmG.GetAOMfgOffset(chan);
        case AO_USER_GAIN: return intIoFsmG.GetAOUserGain(chan);
        case AO_USER_OFFSET: return intIoFsmG.GetAOUserOffset(chan);
        default: return 0;
    }
}
u8 TLiveRegisterSource::DiLevel(u8 chan) { return intIoFsmG.GetDIChannelPinValue(chan); }
f32 TLiveRegisterSource::AiFlowTotal(bool resettable) {
    return resettable ? intIoFsmG.GetResetTotalizerFlow() : intIoFsmG.GetFlowTotalizer();
}
bool TLiveRegisterSource::RefreshIntIo() {
    intIoFsmG.Refresh();
    return true;
}
bool TLiveRegisterSource::SetAoTestMode(bool on) {
    intIoFsmG.EnableProductionAOChanTest(on ? 1 : 0);
    return true;
}
bool TLiveRegisterSource::SetAoDacCountsForProdTest(u8 chan, u16 counts) {
    if (chan >= TIntIOFsm::AO_CHAN_COUNT) return false;
    intIoFsmG.SetAOChanDACCountsForProdTest(chan, counts);
    return true;
}
bool TLiveRegisterSource::SetDoDiAcrTestMode(bool on) {
    intIoFsmG.SetDODIACRTestMode(on ? 1 : 0);
    return true;
}
// Any non-zero ref selects the external reference.
bool TLiveRegisterSource::ChangeDiVoltageThreshold(u8 ref) {
    return intIoFsmG.ChangeDIVoltageThreshold(ref != 0 ? TIntIOFsm::DI_VOL_REF_EXTERNAL : TIntIOFsm::DI_VOL_REF_INTERNAL);
}
// Actions 3 to 6 are the ones accepted; TPgmSequence uses 5 and 6 for the relays and 3 and 4 for
// the digital outputs.
bool TLiveRegisterSource::UpdateAlarmActions(u8 action, bool on) {
    if (action < 3 || action > 6) return false;
    intIoFsmG.UpdateAlarmActions(action, on ? 1 : 0, 1);
    return true;
}
// Shares the driver call with PulseGeneration below; the second argument, 1 here and 0 there,
// tells the two apart.
bool TLiveRegisterSource::MechTotalizerPulses(u8 count) {
    TSampleDriver::PulseGeneration(count, 1);
    return true;
}

// The overload with an input number reads the I/O module object; the one without reads the
// internal I/O object.
f32 TLiveRegisterSource::AiFlowTotal(u8 input, bool resettable) {
    return resettable ? ioFsmG.GetResetTotalizerFlow(input) : ioFsmG.GetFlowTotalizer(input);
}
bool TLiveRegisterSource::RefreshIoModule() {
    ioFsmG.Refresh();
    return true;
}

u32 TLiveRegisterSource::RainCounts() { return rainFsmG.GetRainCounter(); }

// Every line other than LINE_BOTTLE reads input 0.
u8 TLiveRegisterSource::LineLevel(u8 line) { return sampleG.InputLevel(line == LINE_BOTTLE ? 1 : 0); }
bool TLiveRegisterSource::PulseGeneration(u8 count) {
    TSampleDriver::PulseGeneration(count, 0);
    return true;
}
bool TLiveRegisterSource::SetInhibit() {
    sampleG.SetInhibit(1);
    return true;
}
bool TLiveRegisterSource::ClrInhibit() {
    sampleG.ClrInhibit(1);
    return true;
}

// A port from a PC beyond the four never reaches the driver's checks.
bool TLiveRegisterSource::WritePgmParam(u8 port) {
    return port < TSensor::kNumPorts && TBubbler::WritePgmParamToBubbler(static_cast<SensorPortT>(port)) != 0;
}
bool TLiveRegisterSource::ManualPurge(u8 port) {
    return port < TSensor::kNumPorts && TBubbler::EnableManualPurge(static_cast<SensorPortT>(port)) != 0;
}
bool TLiveRegisterSource::ReadUnCalibLvl(u8 port) {
    return port < TSensor::kNumPorts && TBubbler::ReadUnCalibLvlToBubbler(static_cast<SensorPortT>(port)) != 0;
}

// The result of Start and Stop matters to TPgmSequence: a true Stop is answered as still running,
// a false one as done.
bool TLiveRegisterSource::StartUsbHostTest() { return fSysG.Start(); }
bool TLiveRegisterSource::StopUsbHostTest() { return fSysG.Stop(); }
u8 TLiveRegisterSource::UsbHostTestResult() { return fSysG.Result(); }
