/*
 * Describes the expander as one bit per pin in 16-bit registers, with a software table of
 * callbacks beside it. The register set-up lives in the chip, while the last seen input levels and
 * the callbacks live in the object, so one chip needs one object.
 */
#pragma once
#include <pthread.h>

#include "TI2CDriver.h"
#include "Types.h"

// A 16-pin I2C port expander with pull resistors, input latching and
// change callbacks (the external I/O module's lines). Register writes are
// verified by reading them back; changes are found by polling ScanInputs.
class TExtGpioDriver {
public:
    enum PinT {
        PIN_0 = 0, PIN_1, PIN_2, PIN_3, PIN_4, PIN_5, PIN_6, PIN_7,
        PIN_8, PIN_9, PIN_10, PIN_11, PIN_12, PIN_13, PIN_14, PIN_15, PIN_COUNT
    };
    // The pull-up and pull-down modes enable the resistor and differ in its direction;
    // INPUT_NO_PULL leaves it off.
    enum InputModeT { INPUT_NO_PULL = 0, INPUT_PULL_UP = 1, INPUT_PULL_DOWN = 2 };
    // The two-byte registers have even addresses, two apart. In REG_CONFIG a set bit means input,
    // and in REG_INT_MASK a set bit means no interrupt.
    enum ExtGpioRegT : u8 {
        REG_INPUT = 0x00,
        REG_OUTPUT = 0x02,
        REG_POLARITY = 0x04,
        REG_CONFIG = 0x06,
        REG_DRIVE_0 = 0x40,
        REG_DRIVE_1 = 0x42,
        REG_INPUT_LATCH = 0x44,
        REG_PULL_ENABLE = 0x46,
        REG_PULL_SELECT = 0x48,
        REG_INT_MASK = 0x4A,
        REG_OUTPUT_CONFIG = 0x4F  // one byte
    };
    // The argument is the one given to OpenPinAsInput, not the pin or its level.
    typedef void (*ChangeCallbackT)(unsigned long);

    TExtGpioDriver(I2CNameT bus, u8 address);
    TExtGpioDriver(const TExtGpioDriver&) = delete;
    TExtGpioDriver& operator=(const TExtGpioDriver&) = delete;

    bool Init();
    bool WriteRegister(ExtGpioRegT reg, u16 value);
    bool ReadRegister(ExtGpioRegT reg, u16& value);
    bool OpenPinAsOutput(PinT pin, u8 level);
    bool OpenPinAsInput(PinT pin, InputModeT mode, ChangeCallbackT callback, u32 argument);
    bool ScanInputs(u16* levels);
    bool Read(PinT pin, u8& level);
    bool Read(u16& levels);
    bool Write(PinT pin, u8 level);
    bool EnableIsrHandling(PinT pin);
    bool DisableIsrHandling(PinT pin);
    u8 GetIntPinStatus(PinT pin) const;
    static void DeviceIsr(unsigned long argument);

private:
    bool WriteOnce(ExtGpioRegT reg, u16 value);
    bool UpdateBit(ExtGpioRegT reg, PinT pin, bool set);
    bool RefreshSnapshot();

    I2CNameT m_bus;
    u8 m_address;
    // Input levels at the last scan or pin opening, the reference for finding changes.
    u16 m_snapshot;
    pthread_mutex_t m_lock;
    ChangeCallbackT m_callback[PIN_COUNT];
    u32 m_callbackArg[PIN_COUNT];
    // Zero silences a pin while its callback and argument stay stored for enabling again.
    u8 m_callbackEnabled[PIN_COUNT];
};
