/*
 * Runs the commands that a master starts through three registers per slave port: parameter, code
 * and result. A write to the code register runs the matching handler at once on the caller's
 * thread, and the handler reads the parameter, so the master must write the parameter first. Jobs
 * that outlast the call answer RES_RUNNING, and the master polls by writing the same code again
 * with a parameter that does not start the job. Handlers reach logs and hardware mainly through
 * regServerG.Source() and change the live program through EditPgm.
 */
#include "TPgmSequence.h"

#include "ConfigLinks.h"
#include "QAssert.h"
#include "TDataDef.h"
#include "TEventLog.h"
#include "TEvt.h"
#include "TFileSystem.h"
#include "TFileTransfer.h"
#include "TGenSettings.h"
#include "TKbPollDriver.h"
#include "TLogBase.h"
#include "TMfgSettings.h"
#include "TNvDriver.h"
#include "TPgmFile.h"
#include "TRegisterServer.h"
#include "ZpkSignals.h"

// One entry per slave port, so masters on different links do not overwrite each other's command or
// result.
u16 TPgmSequence::m_codeSetting[SLAVE_PORT_COUNT] = {};
u16 TPgmSequence::m_parmSetting[SLAVE_PORT_COUNT] = {};
u16 TPgmSequence::m_results[SLAVE_PORT_COUNT] = {};

namespace {

const char* const kModule = "'TPgmSequence'";

// One hour, the longest pause a master can ask for in one command.
constexpr u16 kMaxPauseSecs = 3600;
constexpr u8 kFourPortModel = 1;
constexpr u8 kTestPulses = 5;
constexpr u8 kAoDacMask = 0x0F;  // top four bits of the parameter
constexpr u16 kAoDacCountsMask = 0x0FFF;
// The top digit of the parameter selects the output: A is the first, B the second, C the third.
constexpr u8 kAoSelectFirst = 0xA;
constexpr u8 kRelayActions[] = {5, 6};
constexpr u8 kDigitalOutputActions[] = {3, 4};
constexpr u8 kTwoChannels = 2;
constexpr u8 kBubblerSensor = SENSOR_BUBBLER;
// The three bytes that replace the first-start marker so that the next
// start-up runs as a first start.
constexpr u8 kNotFirstStartMarker[3] = {0, 0, 0};

bool IsFourPort() { return mfgSettingsG.GetModelType() == kFourPortModel; }
// The four-port model has 4 sensor ports and 3 analog outputs; any other model type counts as 2
// and 2.
u8 SensorPorts() { return IsFourPort() ? 4 : 2; }
u8 AnalogOutputs() { return IsFourPort() ? 3 : 2; }

u16 Done(bool ok) { return ok ? TPgmSequence::RES_DONE : TPgmSequence::RES_REFUSED; }

// Changes a copy of the live program and stores it. The store can be
// refused though every change here keeps the fields valid: the program's
// check follows calibration from outside it (the I/O module's). A refusal
// is the command's failure; the live program stays.
template <typename F>
bool EditPgm(F edit) {
    TPgmSettings copy(0);
    TPgmFile::CopyPgm(&copy);
    edit(copy);
    return TPgmFile::SetPgm(&copy);
}

// T must suit the field, as the table's default is simply cast to it. Test ends use this, so they
// bring back the default and not the setting from before the test.
template <typename T>
T Default(TPgmSettings::PgmFieldT field) {
    return static_cast<T>(TPgmSettings::GetFieldDef(field).def);
}

enum BubblerActionT : u8 { BUBBLER_PGM, BUBBLER_PURGE, BUBBLER_UNCALIB_LVL };

}  // namespace

void TPgmSequence::Init() {
    for (u32 p = 0; p < SLAVE_PORT_COUNT; ++p) {
        m_codeSetting[p] = 0;
        m_parmSetting[p] = 0;
        m_results[p] = 0;
    }
}

// Nothing runs here; the value waits for the next write of the code register.
void TPgmSequence::PutParamSetting(SlavePortT port, u16 param) {
    if (IsPort(port)) m_parmSetting[port] = param;
}

// Looks the code up in a table of handlers and keeps the outcome for the result register. A new
// command needs its row here, or it is answered as refused.
void TPgmSequence::PutCodeSetting(SlavePortT port, u16 code) {
    if (!IsPort(port)) return;
    struct CommandStruct {
        u16 code;
        u16 (*run)(SlavePortT);
    };
    static const CommandStruct kCommands[] = {
        {CMD_INHIBIT_DATA_LOG, InhibitDataLog},
        {CMD_RESUME_DATA_LOG, ResumeDataLog},
        {CMD_SET_FILE_TXFR_MODE, SetFileTxfrMode},
        {CMD_RESTORE_FACTORY_DEFAULTS, RestoreFactoryDefaults},
        {CMD_ERASE_DATA_LOG, EraseDataLog},
        {CMD_INHIBIT_DATA_GRAB, InhibitDataGrab},
        {CMD_RESUME_DATA_GRAB, ResumeDataGrab},
        {CMD_ERASE_SAMPLE_LOG, EraseSampleLog},
        {CMD_ERASE_EVENT_LOG, EraseEventLog},
        {CMD_SET_EXT_EVT_LOG, SetExtEvtLog},
        {CMD_ERASE_FILE_LOG, EraseFileLog},
        {CMD_REBOOT_LOGGER, RebootLogger},
        {CMD_FORCE_SENSOR_PORT_QUERY, ForceSensorPortQuery},
        {CMD_TEST_INT_AO_CHAN, TestIntAOChan},
        {CMD_REFRESH_INT_IO, RefreshIntIO},
        {CMD_REFRESH_IO, RefreshIO},
        {CMD_KEYPAD_TEST, KeypadTest},
        {CMD_ERASE_ALARM_LOG, EraseAlarmLog},
        {CMD_GEN_FLOW_PULSE, GenFlowPulse},
        {CMD_SET_SAMPLER_INHIBIT, SetSamplerInhibit},
        {CMD_CLEAR_SAMPLER_INHIBIT, ClearSamplerInhibit},
        {CMD_TEST_INT_AI_CHAN, TestIntAIChan},
        {CMD_TEST_INT_DO_DI_ACR_CHANS, TestIntDODIACRChans},
        {CMD_TEST_SENSOR_PORTS, TestSensorPorts},
        {CMD_TEST_USB_HOST_PORT, TestUSBHostPort},
        {CMD_BUBBLER_PGM_CHANGED, BubblerPgmChanged},
        {CMD_BUBBLER_MANUAL_PURGE, BubblerManualPurge},
        {CMD_BUBBLER_RD_UNCALIB_LVL, BubblerRdUnCalibLvl},
        {CMD_CLOSE_ORPHANED_OPENED_FILES, CloseOrphanedOpenedFiles},
    };
    // The code reads back as written, also when no handler knows it.
    m_codeSetting[port] = code;
    u16 result = RES_REFUSED;
    for (const auto& c : kCommands) {
        if (c.code == code) {
            result = c.run(port);
            break;
        }
    }
    // Stored after the handler returns; until then the register shows the result of the command
    // before.
    m_results[port] = result;
}

u16 TPgmSequence::GetCodeSetting(SlavePortT port) { return IsPort(port) ? m_codeSetting[port] : 0; }
u16 TPgmSequence::GetParamSetting(SlavePortT port) { return IsPort(port) ? m_parmSetting[port] : 0; }
u16 TPgmSequence::GetResultsSetting(SlavePortT port) { return IsPort(port) ? m_results[port] : 0; }

// Takes 1 to 3600 seconds. 0 is out of range and does not mean resume, which has its own command.
u16 TPgmSequence::InhibitDataLog(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    if (p < 1 || p > kMaxPauseSecs) return RES_OUT_OF_RANGE;
    return Done(regServerG.Source().InhibitDataLog(p));
}

u16 TPgmSequence::ResumeDataLog(SlavePortT) { return Done(regServerG.Source().ResumeDataLog()); }

u16 TPgmSequence::SetFileTxfrMode(SlavePortT port) {
    // The whole parameter is checked: 256 must not pass as mode 0.
    return TFileTransfer::PutFileTxfrMode(port, m_parmSetting[port]) == TFileTransfer::RES_OK ? RES_DONE
                                                                                                : RES_REFUSED;
}

// With the confirm value this starts the erase of five logs, the general settings and the program
// file; with any other value it asks whether one of them is still at work.
u16 TPgmSequence::RestoreFactoryDefaults(SlavePortT port) {
    using S = IRegisterSource;
    static const S::LogKindT kLogs[] = {S::LOG_EVENT, S::LOG_RAW_DATA, S::LOG_DATA, S::LOG_ALARM, S::LOG_SAMPLE};
    const bool start = m_parmSetting[port] == SEL_ERASE_CONFIRM;
    bool pending = false;
    for (auto kind : kLogs) {
        TLogBase* log = regServerG.Source().Log(kind);
        // A source without this log is no failure here, whereas EraseLog refuses the command.
        if (log == nullptr) continue;
        if (start) {
            log->EraseFileInBackground();
        } else {
            // Once one erase is found pending, the remaining ones are not asked.
            pending = pending || log->EraseFileInBackgroundStatus();
        }
    }
    if (start) {
        genSettingsG.EraseFileInBackground();
        pFileG.EraseFileInBackground();
        return RES_RUNNING;
    }
    pending = pending || genSettingsG.EraseFileInBackgroundStatus() != 0 || pFileG.EraseFileInBackgroundStatus() != 0;
    return pending ? RES_RUNNING : RES_DONE;
}

// Shared by the five log erase commands. The confirm value starts the erase and answers running at
// once; any other value only asks for its state, so polling cannot start a second erase.
u16 TPgmSequence::EraseLog(SlavePortT port, u8 kind) {
    TLogBase* log = regServerG.Source().Log(kind);
    if (log == nullptr) return RES_REFUSED;
    if (m_parmSetting[port] == SEL_ERASE_CONFIRM) {
        log->EraseFileInBackground();
        return RES_RUNNING;
    }
    return log->EraseFileInBackgroundStatus() ? RES_RUNNING : RES_DONE;
}

u16 TPgmSequence::EraseDataLog(SlavePortT port) { return EraseLog(port, IRegisterSource::LOG_DATA); }
u16 TPgmSequence::EraseSampleLog(SlavePortT port) { return EraseLog(port, IRegisterSource::LOG_SAMPLE); }
u16 TPgmSequence::EraseEventLog(SlavePortT port) { return EraseLog(port, IRegisterSource::LOG_EVENT); }
u16 TPgmSequence::EraseFileLog(SlavePortT port) { return EraseLog(port, IRegisterSource::LOG_RAW_DATA); }
u16 TPgmSequence::EraseAlarmLog(SlavePortT port) { return EraseLog(port, IRegisterSource::LOG_ALARM); }

// The same limits as for the data log, but it is the sensor queries that pause.
u16 TPgmSequence::InhibitDataGrab(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    if (p < 1 || p > kMaxPauseSecs) return RES_OUT_OF_RANGE;
    return Done(regServerG.Source().InhibitSensors(p));
}

u16 TPgmSequence::ResumeDataGrab(SlavePortT) { return Done(regServerG.Source().ResumeSensors()); }

// The mode is kept but never read back as on (the query answers false).
u16 TPgmSequence::SetExtEvtLog(SlavePortT port) {
    // Two values are accepted; anything else is refused and leaves the mode as it was.
    const u16 p = m_parmSetting[port];
    if (p != SEL_ON && p != SEL_OFF) return RES_REFUSED;
    return Done(eLogG.EnableExtEvtLog(p == SEL_ON ? 1 : 0));
}

// The reply to this write goes out before the link object handles the
// reboot signal: the signal is queued behind the frame being served.
u16 TPgmSequence::RebootLogger(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    if (p != SEL_REBOOT_FIRST_START && p != SEL_REBOOT_PLAIN) return RES_REFUSED;
    // The marker must be stored before the signal is published, as the restart depends on it. If
    // the store fails, the command is refused and no reboot follows.
    if (p == SEL_REBOOT_FIRST_START &&
        !nvG.SetMemoryKey(TNvDriver::NV_FIRST_START_MARKER, kNotFirstStartMarker, sizeof kNotFirstStartMarker)) {
        Q_FAIL(kModule);
        return RES_REFUSED;
    }
    TEvt::Publish(REBOOT_SIG, kRebootPayload);
    return RES_DONE;
}

// The high byte is the measurement type, the low byte the sensor port counted from 1. 0x0203 asks
// for type 2 on port 3, which becomes index 2, and is refused on a two-port model. Parameter 0
// starts nothing and returns the state of the last query.
u16 TPgmSequence::ForceSensorPortQuery(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    if (p == 0) return regServerG.Source().ForceQueryStatus();
    const u8 measureType = static_cast<u8>(p >> 8);
    const u8 sensorPort = static_cast<u8>(p & 0xFF);
    if (measureType == 0 || sensorPort < 1 || sensorPort > SensorPorts()) return RES_REFUSED;
    return regServerG.Source().ForceQuery(static_cast<u8>(sensorPort - 1), measureType) ? RES_RUNNING : RES_REFUSED;
}

// The fixed selections are compared first; whatever is left is read as output digit plus DAC
// counts. All accepted paths end in a refresh of the internal I/O.
u16 TPgmSequence::TestIntAOChan(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    const u8 outputs = AnalogOutputs();
    bool ok = true;
    if (p == SEL_EXT_LOOP_POWER || p == SEL_INT_LOOP_POWER) {
        const u8 loop = p == SEL_EXT_LOOP_POWER ? LOOP_PWR_EXTERNAL : LOOP_PWR_INTERNAL;
        ok = EditPgm([&](TPgmSettings& pgm) {
            for (u8 c = 0; c < outputs; ++c) pgm.PutAOIntChanLoopPwr(c, loop);
        });
    } else if (p == SEL_OUTPUT_TEST_START) {
        // Test mode is entered only if the program with the enabled outputs was accepted.
        ok = EditPgm([&](TPgmSettings& pgm) {
                 for (u8 c = 0; c < outputs; ++c) pgm.PutAOIntChanEn(c, 1);
             }) &&
             regServerG.Source().SetAoTestMode(true);
    } else if (p == SEL_OUTPUT_TEST_END) {
        // Leaves test mode, sets the outputs to 0 counts and then restores the defaults. Each call
        // stands before its && ok, so a failed step does not keep the later ones from running.
        ok = regServerG.Source().SetAoTestMode(false);
        for (u8 c = 0; c < outputs; ++c) ok = regServerG.Source().SetAoDacCountsForProdTest(c, 0) && ok;
        ok = EditPgm([&](TPgmSettings& pgm) {
                 for (u8 c = 0; c < outputs; ++c) {
                     pgm.PutAOIntChanEn(c, Default<u8>(TPgmSettings::FLD_AoIntEn));
                     pgm.PutAOIntChanLoopPwr(c, Default<u8>(TPgmSettings::FLD_AoIntLoopPwr));
                 }
             }) &&
             ok;
    } else {
        // 0xB7FF gives select B, thus channel 1, and 0x7FF = 2047 counts. Selects below A or above
        // C are refused before anything is switched.
        const u8 select = static_cast<u8>((p >> 12) & kAoDacMask);
        if (select < kAoSelectFirst || select >= kAoSelectFirst + 3) return RES_REFUSED;
        const u8 chan = static_cast<u8>(select - kAoSelectFirst);
        ok = regServerG.Source().SetAoTestMode(true);
        // The third output exists only on the four-port model.
        if (chan < outputs) ok = regServerG.Source().SetAoDacCountsForProdTest(chan, p & kAoDacCountsMask) && ok;
    }
    // The refresh stands first so that it runs even when an earlier step failed.
    return Done(regServerG.Source().RefreshIntIo() && ok);
}

u16 TPgmSequence::RefreshIntIO(SlavePortT port) {
    if (m_parmSetting[port] != SEL_INT_IO_REFRESH) return RES_REFUSED;
    return Done(regServerG.Source().RefreshIntIo());
}

// Enable and disable store the module flag before the refresh, so the module object is refreshed
// with the new flag in place. If the flag cannot be stored there is no refresh; the plain refresh
// value leaves the flag alone.
u16 TPgmSequence::RefreshIO(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    if (p == SEL_MODULE_ENABLE || p == SEL_MODULE_DISABLE) {
        if (!genSettingsG.PutRT54KEnFlgStat(p == SEL_MODULE_ENABLE ? 1 : 0)) return RES_REFUSED;
    } else if (p != SEL_INT_IO_REFRESH) {
        return RES_REFUSED;
    }
    return Done(regServerG.Source().RefreshIoModule());
}

u16 TPgmSequence::KeypadTest(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    if (p == SEL_KEYPAD_INHIBIT) {
        keyG.Inhibit();
        return RES_DONE;
    }
    // Every value but inhibit resumes the keypad, even one that is then refused, so a wrong
    // parameter cannot leave the keys blocked.
    keyG.Resume();
    return p == SEL_KEYPAD_RESUME ? RES_DONE : RES_REFUSED;
}

// Sends five pulses, on the four-port model to the mechanical totalizer as well. The second output
// is pulsed even if the first call failed.
u16 TPgmSequence::GenFlowPulse(SlavePortT) {
    bool ok = true;
    if (IsFourPort()) ok = regServerG.Source().MechTotalizerPulses(kTestPulses);
    return Done(regServerG.Source().PulseGeneration(kTestPulses) && ok);
}

u16 TPgmSequence::SetSamplerInhibit(SlavePortT) { return Done(regServerG.Source().SetInhibit()); }
u16 TPgmSequence::ClearSamplerInhibit(SlavePortT) { return Done(regServerG.Source().ClrInhibit()); }

// 1 enables the analog input and every other value disables it; no parameter is refused.
u16 TPgmSequence::TestIntAIChan(SlavePortT port) {
    const u8 on = m_parmSetting[port] == 1 ? 1 : 0;
    const bool ok = EditPgm([&](TPgmSettings& pgm) { pgm.PutAIIntChanEn(on); });
    return Done(regServerG.Source().RefreshIntIo() && ok);
}

// Relays are tested on both kinds of model, digital inputs and outputs on the four-port model
// only.
u16 TPgmSequence::TestIntDODIACRChans(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    const bool four = IsFourPort();
    bool ok = true;
    if (p == SEL_SWITCH_TEST_START || p == SEL_SWITCH_TEST_END) {
        const bool start = p == SEL_SWITCH_TEST_START;
        ok = EditPgm([&](TPgmSettings& pgm) {
            for (u8 c = 0; c < kTwoChannels; ++c) {
                // Start enables the channel, end puts back the table's default.
                pgm.PutACRelayIntChanEn(c, start ? 1 : Default<u8>(TPgmSettings::FLD_RelayIntEn));
                if (!four) continue;
                pgm.PutDOIntChanEn(c, start ? 1 : Default<u8>(TPgmSettings::FLD_DoIntEn));
                pgm.PutDIIntChanEn(c, start ? 1 : Default<u8>(TPgmSettings::FLD_DiIntEn));
            }
        });
        // Test mode follows the request even if the program was refused, so an end always tries to
        // leave it; the refusal still shows in the result.
        ok = regServerG.Source().SetDoDiAcrTestMode(start) && ok;
    } else if (p == SEL_EXT_REFERENCE || p == SEL_INT_REFERENCE) {
        // Refused before the program is touched, since the threshold belongs to the digital
        // inputs.
        if (!four) return RES_REFUSED;
        const u8 ref = p == SEL_EXT_REFERENCE ? DI_VOLREF_EXTERNAL : DI_VOLREF_INTERNAL;
        ok = EditPgm([&](TPgmSettings& pgm) { pgm.PutDIIntChanVolThreshold(ref); });
        // The program holds the reference for later use, this call changes it in the I/O object
        // now.
        ok = regServerG.Source().ChangeDiVoltageThreshold(ref) && ok;
    } else if (p == SEL_ALARM_OUTPUTS_ON || p == SEL_ALARM_OUTPUTS_OFF) {
        const bool on = p == SEL_ALARM_OUTPUTS_ON;
        // The call stands before && ok so that each relay is driven even after one has failed.
        for (u8 a : kRelayActions) ok = regServerG.Source().UpdateAlarmActions(a, on) && ok;
        if (four) {
            for (u8 a : kDigitalOutputActions) ok = regServerG.Source().UpdateAlarmActions(a, on) && ok;
        }
    } else {
        return RES_REFUSED;
    }
    return Done(regServerG.Source().RefreshIntIo() && ok);
}

// Assigns one sensor type to all ports of the model. The selection values are shared with other
// commands: SEL_ERASE_CONFIRM picks a sensor type here and erases no log by itself.
u16 TPgmSequence::TestSensorPorts(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    SensorTypeT type;
    if (p == SEL_ON) {
        type = SENSOR_ULVEX;
    } else if (p == SEL_ERASE_CONFIRM) {
        type = SENSOR_DUZ;
    } else if (p == SEL_OFF) {
        type = SENSOR_NOT_ASSIGNED;
    } else {
        return RES_REFUSED;
    }
    const u8 ports = SensorPorts();
    // A change of sensor type may clear the logged data (the program's own
    // verification decides).
    if (!EditPgm([&](TPgmSettings& pgm) {
            for (u8 s = 0; s < ports; ++s) pgm.PutSensorTypeFromPortAssign(s, type);
        })) {
        return RES_REFUSED;
    }
    // Published after the store, so that a handler of the signal finds the new types in the live
    // program, and not at all if the program was refused.
    TEvt::PublishChange(SENSOR_CONFIG_CHANGED_SIG);
    return RES_DONE;
}

// On starts the test, off stops it, and any other parameter reads the result. A stop that has
// nothing more to wait for answers done at once.
u16 TPgmSequence::TestUSBHostPort(SlavePortT port) {
    const u16 p = m_parmSetting[port];
    if (p == SEL_ON) return regServerG.Source().StartUsbHostTest() ? RES_RUNNING : RES_REFUSED;
    if (p == SEL_OFF) return regServerG.Source().StopUsbHostTest() ? RES_RUNNING : RES_DONE;
    return regServerG.Source().UsbHostTestResult();
}

// Common path of the three bubbler commands. Parameter 0 polls the state of the query; otherwise
// the low four bits are the port counted from 1 and the higher bits are ignored, so 0x13 means
// port 3, index 2.
u16 TPgmSequence::Bubbler(SlavePortT port, u8 action) {
    const u16 p = m_parmSetting[port];
    if (p == 0) return regServerG.Source().ForceQueryStatus();
    const u8 sensorPort = static_cast<u8>(p & 0x0F);
    if (sensorPort < 1 || sensorPort > SensorPorts()) return RES_REFUSED;
    // Nothing has been started at this point: the master has to send the command again once
    // identification is over. The check comes before the type check, so a port is not refused on
    // the strength of a type that may still change.
    if (regServerG.Source().IsIdentifying()) return RES_RUNNING;
    const u8 s = static_cast<u8>(sensorPort - 1);
    if (sensorTypesLinkG->SensorType(s) != kBubblerSensor) return RES_REFUSED;
    switch (action) {
        case BUBBLER_PGM:
            // Writing the parameters and purging are answered as done once the driver accepts
            // them, without a running state.
            return Done(regServerG.Source().WritePgmParam(s));
        case BUBBLER_PURGE:
            return Done(regServerG.Source().ManualPurge(s));
        default:
            // The reading comes later: the master polls with P = 0.
            return regServerG.Source().ReadUnCalibLvl(s) ? RES_RUNNING : RES_REFUSED;
    }
}

u16 TPgmSequence::BubblerPgmChanged(SlavePortT port) { return Bubbler(port, BUBBLER_PGM); }
u16 TPgmSequence::BubblerManualPurge(SlavePortT port) { return Bubbler(port, BUBBLER_PURGE); }
u16 TPgmSequence::BubblerRdUnCalibLvl(SlavePortT port) { return Bubbler(port, BUBBLER_UNCALIB_LVL); }

// Ignores the parameter and answers done whatever was open.
u16 TPgmSequence::CloseOrphanedOpenedFiles(SlavePortT) {
    TFileSystem::ForceCloseFilesForModbusMaster();
    return RES_DONE;
}
