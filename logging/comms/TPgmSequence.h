#pragma once
#include "TFileInterface.h"
#include "Types.h"

// The remote command registers of the three slave ports: the master writes
// parameter and code in one request, the command runs at once in the link's
// thread, and its result is there when the write reply goes out. All static;
// each port's entries are written only by that port's thread.
class TPgmSequence {
public:
    // Results.
    enum ResultT : u16 { RES_REFUSED = 0, RES_DONE = 1, RES_RUNNING = 2, RES_OUT_OF_RANGE = 3 };

    // Command codes.
    enum CodeT : u16 {
        CMD_INHIBIT_DATA_LOG = 0x0001,
        CMD_RESUME_DATA_LOG = 0x0002,
        CMD_SET_FILE_TXFR_MODE = 0x8000,
        CMD_RESTORE_FACTORY_DEFAULTS = 0x8001,
        CMD_ERASE_DATA_LOG = 0x8002,
        CMD_INHIBIT_DATA_GRAB = 0x8003,
        CMD_RESUME_DATA_GRAB = 0x8004,
        CMD_ERASE_SAMPLE_LOG = 0x8005,
        CMD_ERASE_EVENT_LOG = 0x8006,
        CMD_SET_EXT_EVT_LOG = 0x8007,
        CMD_ERASE_FILE_LOG = 0x8008,
        CMD_REBOOT_LOGGER = 0x8009,
        CMD_FORCE_SENSOR_PORT_QUERY = 0x800A,
        CMD_TEST_INT_AO_CHAN = 0x800B,
        CMD_REFRESH_INT_IO = 0x800C,
        CMD_REFRESH_IO = 0x800D,
        CMD_KEYPAD_TEST = 0x800E,
        CMD_ERASE_ALARM_LOG = 0x800F,
        CMD_GEN_FLOW_PULSE = 0x8010,
        CMD_SET_SAMPLER_INHIBIT = 0x8011,
        CMD_CLEAR_SAMPLER_INHIBIT = 0x8012,
        CMD_TEST_INT_AI_CHAN = 0x8013,
        CMD_TEST_INT_DO_DI_ACR_CHANS = 0x8014,
        CMD_TEST_SENSOR_PORTS = 0x8015,
        CMD_TEST_USB_HOST_PORT = 0x8016,
        CMD_BUBBLER_PGM_CHANGED = 0x8017,
        CMD_BUBBLER_MANUAL_PURGE = 0x8018,
        CMD_BUBBLER_RD_UNCALIB_LVL = 0x8019,
        CMD_CLOSE_ORPHANED_OPENED_FILES = 0x801A,
    };

    // Selector and confirmation values of the parameter: all distinct, none
    // 0 or 1, none with 0xA, 0xB or 0xC in the top four bits (those select an
    // analog output of 0x800B), so no small or stray value starts anything.
    enum SelectorT : u16 {
        SEL_ERASE_CONFIRM = 0x5A3C,
        SEL_ON = 0x4F4E,
        SEL_OFF = 0x4F46,
        SEL_REBOOT_FIRST_START = 0x5253,
        SEL_REBOOT_PLAIN = 0x5242,
        SEL_INT_IO_REFRESH = 0x5249,
        SEL_MODULE_ENABLE = 0x4D45,
        SEL_MODULE_DISABLE = 0x4D44,
        SEL_KEYPAD_INHIBIT = 0x4B49,
        SEL_KEYPAD_RESUME = 0x4B52,
        SEL_EXT_LOOP_POWER = 0x4C45,
        SEL_INT_LOOP_POWER = 0x4C49,
        SEL_OUTPUT_TEST_START = 0x5453,
        SEL_OUTPUT_TEST_END = 0x5445,
        SEL_SWITCH_TEST_START = 0x5353,
        SEL_SWITCH_TEST_END = 0x5345,
        SEL_EXT_REFERENCE = 0x4552,
        SEL_INT_REFERENCE = 0x4952,
        SEL_ALARM_OUTPUTS_ON = 0x414E,
        SEL_ALARM_OUTPUTS_OFF = 0x4146,
    };
    static constexpr u32 kRebootPayload = 0;  // not 1234, the mark of a reboot from the UI

    static void Init();
    static void PutParamSetting(SlavePortT port, u16 param);
    // Stores the code, runs its command and stores the result.
    static void PutCodeSetting(SlavePortT port, u16 code);
    static u16 GetCodeSetting(SlavePortT port);
    static u16 GetParamSetting(SlavePortT port);
    static u16 GetResultsSetting(SlavePortT port);

    static u16 InhibitDataLog(SlavePortT port);
    static u16 ResumeDataLog(SlavePortT port);
    static u16 SetFileTxfrMode(SlavePortT port);
    static u16 RestoreFactoryDefaults(SlavePortT port);
    static u16 EraseDataLog(SlavePortT port);
    static u16 InhibitDataGrab(SlavePortT port);
    static u16 ResumeDataGrab(SlavePortT port);
    static u16 EraseSampleLog(SlavePortT port);
    static u16 EraseEventLog(SlavePortT port);
    static u16 SetExtEvtLog(SlavePortT port);
    static u16 EraseFileLog(SlavePortT port);
    static u16 RebootLogger(SlavePortT port);
    static u16 ForceSensorPortQuery(SlavePortT port);
    static u16 TestIntAOChan(SlavePortT port);
    static u16 RefreshIntIO(SlavePortT port);
    static u16 RefreshIO(SlavePortT port);
    static u16 KeypadTest(SlavePortT port);
    static u16 EraseAlarmLog(SlavePortT port);
    static u16 GenFlowPulse(SlavePortT port);
    static u16 SetSamplerInhibit(SlavePortT port);
    static u16 ClearSamplerInhibit(SlavePortT port);
    static u16 TestIntAIChan(SlavePortT port);
    static u16 TestIntDODIACRChans(SlavePortT port);
    static u16 TestSensorPorts(SlavePortT port);
    static u16 TestUSBHostPort(SlavePortT port);
    static u16 BubblerPgmChanged(SlavePortT port);
    static u16 BubblerManualPurge(SlavePortT port);
    static u16 BubblerRdUnCalibLvl(SlavePortT port);
    static u16 CloseOrphanedOpenedFiles(SlavePortT port);

private:
    static bool IsPort(SlavePortT port) { return port < SLAVE_PORT_COUNT; }
    static u16 EraseLog(SlavePortT port, u8 kind);
    static u16 Bubbler(SlavePortT port, u8 action);

    static u16 m_codeSetting[SLAVE_PORT_COUNT];
    static u16 m_parmSetting[SLAVE_PORT_COUNT];
    static u16 m_results[SLAVE_PORT_COUNT];
};
