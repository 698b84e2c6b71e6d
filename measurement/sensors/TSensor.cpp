/*
 * Holds what all sensor drivers share: the port table with type, priority and driver of each port,
 * the message buffers, and the flow totals. A driver's flow reading enters at TotalizeFlow, which
 * has UpdateFlowTotalizer turn rate and elapsed time into a volume, then adds that volume to the
 * residues for the mechanical totalizer and the sampler. Once a residue reaches one pulse, the
 * driver's GeneratePulse is called, and OrderPulses issues the whole pulses and takes them off the
 * residue. Totals live in NV memory with copies in RAM; InitTotalizer loads the copies at start.
 */
#include "TSensor.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "ELngMess.h"
#include "ProcessFlags.h"
#include "QAssert.h"
#include "SensorLinks.h"
#include "TFlowTotNvRam.h"
#include "TLanguageManager.h"
#include "TLeBytes.h"
#include "TMfgSettings.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TSampleDriver.h"
#include "TSensorPwrDriver.h"
#include "TTimeDate.h"
#include "TUartDriver.h"

namespace {

constexpr const char* kModule = "'TSensor'";

// NV totalizer items of the sensor ports.
constexpr u32 kNvStartTime = 0;
// The port number 0 to 3 is added to each base, so the four groups take items 1-4, 8-11, 15-18 and
// 22-25 without overlap.
constexpr u32 kNvTotal = 1;        // + port: non-resettable total (f32)
constexpr u32 kNvUpdateTime = 8;   // + port: time of the last update (u32 s)
constexpr u32 kNvLastRate = 15;    // + port: last rate (f32 per minute)
constexpr u32 kNvResetTotal = 22;  // + port: resettable total (f32)
// An interval of this length or longer adds no volume.
constexpr u32 kMaxGapSecs = 3600;
constexpr u8 kLabelChars = 11;

TFlowTotNvRam::FlowTotDataItemT Item(u32 i) { return static_cast<TFlowTotNvRam::FlowTotDataItemT>(i); }

u32 ReadU32(u32 item) {
    u8 b[4] = {};
    flowNvRamG.Read(b, Item(item));
    return TLeBytes::GetU32(b);
}
f32 ReadF32(u32 item) {
    u8 b[4] = {};
    flowNvRamG.Read(b, Item(item));
    return TLeBytes::GetF32(b);
}
void WriteU32(u32 item, u32 v) {
    u8 b[4];
    TLeBytes::PutU32(b, v);
    flowNvRamG.Write(b, Item(item));
}
void WriteF32(u32 item, f32 v) {
    u8 b[4];
    TLeBytes::PutF32(b, v);
    flowNvRamG.Write(b, Item(item));
}

bool IsModelFourPorts() { return mfgSettingsG.GetModelType() == 1; }

// The sensor type's label in the current language, narrowed.
std::string SensorLabel(SensorTypeT type) {
    const std::wstring text = lngMgrG.String(static_cast<ELngMess>(TDataDef::GetSensorLblID(type)), 0, 0);
    std::string out;
    for (wchar_t c : text) {
        if (out.size() >= kLabelChars) break;
        out += c >= 0x20 && c <= 0xFF ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace

// One table for all drivers; at start each port's priority equals its number.
TSensor::SensorPortCfgStruct TSensor::m_sensorPortCfgTbl[kNumPorts] = {
    {SENSOR_IDENTIFYING, PORT_PRIORITY_0, nullptr},
    {SENSOR_IDENTIFYING, PORT_PRIORITY_1, nullptr},
    {SENSOR_IDENTIFYING, PORT_PRIORITY_2, nullptr},
    {SENSOR_IDENTIFYING, PORT_PRIORITY_3, nullptr},
};
u8 TSensor::m_msgBuf[kMsgBufSize];
u8 TSensor::m_dataBuff[kDataBufSize];
u16 TSensor::m_dataBuffLen = 0;
u8 TSensor::m_utilBuff[kNumPorts][kUtilBufSize];
TSensor::TSnsrFailureInfo TSensor::m_snsrFailureInfo = {};
TUartDriver* TSensor::m_uartPtr = nullptr;
TSensorPwrDriver* TSensor::m_pwrPtr = nullptr;
// Volume not yet turned into pulses. One residue serves all ports, because the program names a
// single source port for each use.
double TSensor::m_paceVolResidue = 0;
double TSensor::m_totVolResidue = 0;
// RAM copies of the NV totals, so that the getters need no NV access.
f32 TSensor::m_nonRestTotHolder[kNumPorts] = {};
f32 TSensor::m_resttTotHolder[kNumPorts] = {};
TSnsrDebugInfo TSensor::m_snsrDebugInfo;
TPrimaryDeviceSet TSensor::m_primaryDevices;
TPrimaryDeviceSet TSensor::m_portPrimaryDevices[kNumPorts];

TSensor::TSensor()
    : m_inhibit(0),
      m_lastStepOk(0),
      m_alwaysOn(0),
      m_port(SENSOR_PORT_1),
      m_deviceId(0),
      m_mfgId(0),
      m_lastVelocity(0),
      m_pgm(TPgmFile::GetPgm()),
      m_infoRecord(0) {
    // With default attributes the mutex is not recursive: a thread must not call Lock again before
    // Unlock.
    pthread_mutex_init(&m_lock, nullptr);
    // These buffers are static, so constructing one driver clears them for all drivers, including
    // the file buffers of the other ports.
    std::memset(m_msgBuf, 0, sizeof m_msgBuf);
    std::memset(m_dataBuff, 0, sizeof m_dataBuff);
    std::memset(m_utilBuff, 0, sizeof m_utilBuff);
    m_dataBuffLen = 0;
}

TSensor::~TSensor() {
    // Takes the driver out of the table, so that no port keeps a pointer to a destroyed object.
    for (SensorPortCfgStruct& e : m_sensorPortCfgTbl) {
        if (e.driver == this) e.driver = nullptr;
    }
    pthread_mutex_destroy(&m_lock);
}

void TSensor::GeneratePulse(double, float, char) {}
u32 TSensor::GetCmdPollWaitTime() { return 0; }
u32 TSensor::GetFwTxfrRecoveryTimeInSec() { return 0; }

void TSensor::Lock() {
    if (pthread_mutex_lock(&m_lock) != 0) Q_FAIL(kModule);
}

void TSensor::Unlock() {
    if (pthread_mutex_unlock(&m_lock) != 0) Q_FAIL(kModule);
}

void TSensor::SetBusDrivers(TUartDriver* uart, TSensorPwrDriver* power) {
    m_uartPtr = uart;
    m_pwrPtr = power;
}

u8 TSensor::IsPortValid(SensorPortT port) {
    // Checks against the table size, not the model: ports 2 and 3 pass on a two-port model too, so
    // callers that care test the model themselves.
    if (port < kNumPorts) return 1;
    Q_FAIL(kModule);
    return 0;
}

u32 TSensor::NumPorts() { return IsModelFourPorts() ? 4 : 2; }

// ---- port table ----

void TSensor::ResetPortTable(SensorTypeT type) {
    for (u32 p = 0; p < kNumPorts; ++p) {
        m_sensorPortCfgTbl[p] = {type, static_cast<PortPriorityT>(p), nullptr};
    }
}

SensorTypeT TSensor::GetSensorType(SensorPortT port) {
    if (!IsPortValid(port)) return SENSOR_NOT_DETECTED;
    return m_sensorPortCfgTbl[port].type;
}

void TSensor::SetSensorType(SensorPortT port, SensorTypeT type) {
    if (!IsPortValid(port)) return;
    m_sensorPortCfgTbl[port].type = type;
    SetPriorities();
}

void TSensor::SetPriorities() {
    // One exchange pass: three ports can stay out of order until the next
    // change of a type runs another pass.
    const u32 n = NumPorts();
    for (u32 i = 0; i + 1 < n; ++i) {
        for (u32 j = i + 1; j < n; ++j) {
            SensorPortCfgStruct& a = m_sensorPortCfgTbl[i];
            SensorPortCfgStruct& b = m_sensorPortCfgTbl[j];
            // The lower type number gets the lower priority number. With types 7 and 3 on ports 0
            // and 1 at priorities 0 and 1, the two are exchanged and port 1 gets priority 0. Equal
            // types keep their order.
            if ((a.type < b.type && a.priority > b.priority) || (a.type > b.type && a.priority < b.priority)) {
                const PortPriorityT t = a.priority;
                a.priority = b.priority;
                b.priority = t;
            }
        }
    }
}

TSensor* TSensor::GetSensorDriver(SensorPortT port) {
    if (!IsPortValid(port)) return nullptr;
    return m_sensorPortCfgTbl[port].driver;
}

void TSensor::SetSensorDriver(SensorPortT port, TSensor* driver, u16 deviceId) {
    if (!IsPortValid(port)) return;
    m_sensorPortCfgTbl[port].driver = driver;
    if (driver == nullptr) return;
    driver->m_inhibit = 0;
    // Init runs before the device id is stored, so it cannot rely on the new id, and an id it sets
    // itself is overwritten.
    driver->Init(port);
    driver->m_deviceId = deviceId;
}

SensorPortT TSensor::GetSensorPort(PortPriorityT priority) {
    const u32 n = NumPorts();
    for (u32 p = 0; p < n; ++p) {
        if (m_sensorPortCfgTbl[p].priority == priority) return static_cast<SensorPortT>(p);
    }
    // The port count stands for no match; a caller must compare before using the result as a port.
    return static_cast<SensorPortT>(n);
}

PortPriorityT TSensor::GetPortPriority(SensorPortT port) {
    if (!IsPortValid(port)) return PORT_PRIORITY_3;
    return m_sensorPortCfgTbl[port].priority;
}

SensorTypeT TSensor::GetSensorPortAssignment(SensorPortT port) {
    if (port >= kNumPorts) return SENSOR_NOT_ASSIGNED;
    return static_cast<SensorTypeT>(TPgmFile::GetPgm()->GetSensorTypeFromPortAssign(port));
}

void TSensor::SetSensorPortAssignment(SensorPortT port, SensorTypeT type) {
    if (port >= kNumPorts || port >= NumPorts()) return;
    // Always a private copy: this runs on the sensor thread, and the
    // screens learn of the change by PGM_CHANGED_SIG.
    std::unique_ptr<TPgmSettings> copy(new TPgmSettings(0));
    TPgmFile::CopyPgm(copy.get());
    copy->PutSensorTypeFromPortAssign(port, type);
    for (u8 c = 0; c < TPgmSettings::NUM_LOG_CHANNELS; ++c) {
        TPgmSettings::LogChanStruct chan;
        // Free channels are skipped, not taken as the end, so all channels fed by the port are
        // released.
        if (!copy->GetLogChanSetupInfo(c, chan) || chan.source != port + 1) continue;
        chan.source = DATA_SRC_NONE;
        // Leaving here drops the copy, so the live program never gets a half-changed channel list.
        if (!copy->PutLogChanSetupInfo(c, chan)) {
            Q_FAIL(kModule);
            return;
        }
    }
    // A freed channel in the middle would end every scan that stops at the
    // first free channel, so the later ports' channels go up.
    copy->SortLogChannels();
    (void)TPgmFile::SetPgm(copy.get());  // a refusal leaves the live program as it is
}

void TSensor::SetSensorTypeForUI(SensorPortT port, SensorTypeT type) {
    if (!IsPortValid(port)) return;
    sensorTypeForUILinkG->SetSensorType(port, type);
}

void TSensor::TurnOffSensor(SensorPortT port, char force) {
    if (port >= kNumPorts) return;
    const TSensor* d = m_sensorPortCfgTbl[port].driver;
    // An always-on sensor keeps its power unless the caller forces it off.
    if (force == 0 && d != nullptr && d->m_alwaysOn != 0) return;
    if (m_pwrPtr != nullptr) m_pwrPtr->Off(static_cast<u8>(port));
}

u8 TSensor::GetIsAlwaysOn(SensorPortT port) {
    if (port >= kNumPorts || m_sensorPortCfgTbl[port].driver == nullptr) return 0;
    return m_sensorPortCfgTbl[port].driver->m_alwaysOn;
}

bool TSensor::IsDiagnosticCaptureRunning(SensorPortT port) {
    if (port >= kNumPorts) return false;
    TPgmSettings* pgm = TPgmFile::GetPgm();
    const u32 end = pgm->GetSensorDiagLogEndTime(port);
    if (end == 0) return false;
    // The end second itself still counts as running. The first call after it clears the stored
    // time, so this query can change the program.
    if (TTimeDate::GetSecondsSince2K() <= end) return true;
    pgm->PutSensorDiagLogEndTime(port, 0);
    return false;
}

// ---- flow totals ----

f32 TSensor::UpdateFlowTotalizer(float rate, char resettable) {
    const SensorPortT p = m_port;
    if (!IsPortValid(p)) return 0;
    // A two-port model keeps no totals for ports 2 and 3.
    if (!IsModelFourPorts() && p > 1) return 0;
    const u32 now = TTimeDate::GetSecondsSince2K();
    f32 total = 0, resetTotal = 0, lastRate = 0;
    u32 lastUpdate = 0;
    // A start time of 0 means the totals have not begun: the items of all ports are zeroed, not
    // just this one's. The zero word also reads back as the float 0. lastUpdate stays 0 here, and
    // lastRate with it, so this first reading adds nothing.
    if (ReadU32(kNvStartTime) == 0) {
        WriteU32(kNvStartTime, now);
        for (u32 q = 0; q < kNumPorts; ++q) {
            for (u32 base : {kNvTotal, kNvUpdateTime, kNvLastRate, kNvResetTotal}) WriteU32(base + q, 0);
        }
    } else {
        total = ReadF32(kNvTotal + p);
        lastUpdate = ReadU32(kNvUpdateTime + p);
        lastRate = ReadF32(kNvLastRate + p);
        if (resettable != 0) resetTotal = ReadF32(kNvResetTotal + p);
    }
    // A reading that is not a number would spoil the totals for good: it
    // counts as no flow, so the interval it starts adds nothing. The interval
    // that ends at it was measured at its start and still counts.
    const bool rateOk = std::isfinite(rate);
    if (!std::isfinite(lastRate)) lastRate = 0;
    // Unsigned on purpose of the gap test: if the clock was set back from 1060 to 1000, the
    // difference wraps to 4294967236 and the interval adds nothing.
    const u32 elapsed = now - lastUpdate;
    f32 add = 0;
    // The rate is per minute and the previous one is held over the interval: 90 s after a rate of
    // 20 adds 1.5 x 20 = 30. The new rate counts only from the next call on.
    if (elapsed < kMaxGapSecs) add = static_cast<f32>(elapsed) / 60.0f * lastRate;
    total += add;
    if (resettable != 0) resetTotal += add;
    WriteF32(kNvTotal + p, total);
    // Written even when nothing was added, so that the next interval starts at this reading and
    // not before the gap.
    WriteU32(kNvUpdateTime + p, now);
    WriteF32(kNvLastRate + p, rateOk ? rate : 0.0f);
    if (resettable != 0) WriteF32(kNvResetTotal + p, resetTotal);
    m_nonRestTotHolder[p] = total;
    if (resettable != 0) m_resttTotHolder[p] = resetTotal;
    return add;
}

f32 TSensor::GetFlowTotalizer(SensorPortT port) {
    if (port >= kNumPorts || (port > 1 && !IsModelFourPorts())) return 0;
    return m_nonRestTotHolder[port];
}

f32 TSensor::GetResetTotalizerFlow(SensorPortT port) {
    if (port >= kNumPorts || (port > 1 && !IsModelFourPorts())) return 0;
    return m_resttTotHolder[port];
}

u32 TSensor::GetFlowTotalizerStartTime() { return ReadU32(kNvStartTime); }

void TSensor::ResetFlowTotalizer(SensorPortT port) {
    // Ports a two-port model lacks are ignored quietly; only a number beyond the table reaches the
    // assertion in IsPortValid.
    if (port > 1 && port < kNumPorts && !IsModelFourPorts()) return;
    if (!IsPortValid(port)) return;
    WriteF32(kNvResetTotal + port, 0);
    m_resttTotHolder[port] = 0;
}

u8 TSensor::ResetNonResetTotalizer() {
    flowNvRamG.ResetAllNonResettableTotFlowValue();
    for (u32 p = 0; p < kNumPorts; ++p) {
        m_nonRestTotHolder[p] = 0;
        m_resttTotHolder[p] = 0;
    }
    return 1;
}

void TSensor::InitTotalizer() {
    const u32 n = NumPorts();
    if (isFirstTimeG != 0) {
        // Clearing the start time is enough: the next UpdateFlowTotalizer finds 0 and zeroes the
        // NV items of all ports.
        WriteU32(kNvStartTime, 0);
        for (u32 p = 0; p < n; ++p) {
            m_nonRestTotHolder[p] = 0;
            m_resttTotHolder[p] = 0;
        }
        return;
    }
    // Without a start time the stored items are not valid totals, so they are not loaded.
    if (ReadU32(kNvStartTime) == 0) return;
    for (u32 p = 0; p < n; ++p) {
        m_nonRestTotHolder[p] = ReadF32(kNvTotal + p);
        m_resttTotHolder[p] = ReadF32(kNvResetTotal + p);
    }
}

void TSensor::TotalizeFlow(f32 flow) {
    TPgmSettings* pgm = TPgmFile::GetPgm();
    // Adds the volume since the last reading, not the flow itself; both residues below work with
    // this volume. It must run once per reading, as each call starts a new interval.
    const f32 add = UpdateFlowTotalizer(flow, static_cast<char>(pgm->GetVirtualTotEnableFlag(m_port) != 0));
    // Mechanical totalizer: sources numbered by port.
    if (pgm->GetMechTotEnableFlag() != 0 && pgm->GetMechTotFlowSrc() == m_port) {
        m_totVolResidue += add;
        const f32 v = pgm->GetMechTotVolumePerPulse();
        // A residue below one pulse is kept and counts toward a later reading. The base
        // GeneratePulse does nothing, so pulses depend on the driver's override.
        if (v > 0 && m_totVolResidue >= v) GeneratePulse(m_totVolResidue, v, 1);
    }
    // Sampler pacing: sources numbered by port + 1; no interval, no pacing.
    const f32 interval = pgm->GetPacingIntvl();
    if (pgm->GetPacingSrc() == m_port + 1 && interval > 0) {
        m_paceVolResidue += add;
        if (m_paceVolResidue >= interval) GeneratePulse(m_paceVolResidue, interval, 0);
    }
}

void TSensor::OrderPulses(double residue, float volumePerPulse, char totalizer) {
    // Written as a negation so that a volume that is not a number is refused along with zero and
    // negative ones.
    if (!(volumePerPulse > 0)) return;
    // A residue of 25 at 10 per pulse orders 2 pulses and leaves 5 for later.
    const double whole = std::trunc(residue / volumePerPulse);
    // A count beyond 32 bits cannot be converted to u32, so no pulse is ordered and the residue
    // stays as it is.
    if (!(whole >= 1) || whole > 4294967295.0) return;
    const u32 n = static_cast<u32>(whole);
    if (totalizer != 0) {
        m_totVolResidue -= static_cast<f32>(n) * volumePerPulse;
        TSampleDriver::PulseGeneration(n, 1);
    } else {
        m_paceVolResidue -= static_cast<double>(n) * volumePerPulse;
        TSampleDriver::PulseGeneration(n, 0);
    }
}

TPrimaryDevice* TSensor::GetPrimaryDevice() {
    if (m_port >= kNumPorts || m_pgm == nullptr) return nullptr;
    TPrimaryDevice* d = m_portPrimaryDevices[m_port].Get(m_pgm->GetFlowPdType(m_port));
    if (d == nullptr) return nullptr;
    double a[TPgmSettings::NUM_PD_ARGS];
    for (u32 i = 0; i < TPgmSettings::NUM_PD_ARGS; ++i) a[i] = m_pgm->GetFlowPdArg(m_port, i);
    // The device is set up anew from the program at each call, so changed arguments take effect
    // with the next one. If Init refuses them, the caller gets null just as for an unknown type.
    // The object belongs to the port's set and must not be deleted.
    return d->Init(a[0], a[1], a[2], a[3], a[4], m_pgm->GetFlowTablePtr(m_port)) == 0 ? d : nullptr;
}

// Comes from a set apart from the ports' own, so its use does not disturb a device that
// GetPrimaryDevice has set up.
TPrimaryDevice* TSensor::GetPrimaryDeviceObj(u32 type) { return m_primaryDevices.Get(type); }

// ---- debug records ----

void TSensor::UpdateSnsrDebugInfo(TSnsrFailureInfo* failure) {
    if (failure == nullptr) return;
    // The message buffer is passed as it stands, so the call belongs before another exchange
    // reuses it.
    m_snsrDebugInfo.Update(*failure, SensorLabel(static_cast<SensorTypeT>(failure->sensorType)), m_msgBuf, kMsgBufSize,
                           TTimeDate::GetSecondsSince2K());
}
