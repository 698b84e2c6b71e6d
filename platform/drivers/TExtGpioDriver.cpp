/*
 * Drives the expander through registers in which bit n belongs to pin n. A pin is changed by
 * reading a register, altering one bit and writing the result back, and a write counts as done
 * once the same value reads back. Init turns all pins into inputs, so it must come before pins are
 * opened. ScanInputs compares fresh levels with m_snapshot and calls the callbacks of changed
 * inputs; both Read methods go through it, so they can call callbacks too.
 */
#include "TExtGpioDriver.h"

#include "TEvt.h"
#include "TMutexGuard.h"
#include "ZpkSignals.h"

namespace {
// These limits nest: one WriteRegister can take up to 14 transfers, two rounds of one write plus a
// read-back of up to six.
constexpr int kTries = 2;
}  // namespace

TExtGpioDriver::TExtGpioDriver(I2CNameT bus, u8 address)
    : m_bus(bus), m_address(address), m_snapshot(0), m_lock(PTHREAD_MUTEX_INITIALIZER) {
    for (u32 i = 0; i < PIN_COUNT; ++i) {
        m_callback[i] = nullptr;
        m_callbackArg[i] = 0;
        m_callbackEnabled[i] = 0;
    }
}

bool TExtGpioDriver::WriteOnce(ExtGpioRegT reg, u16 value) {
    const u8 cmd[3] = {reg, static_cast<u8>(value & 0xFF), static_cast<u8>(value >> 8)};
    return i2cG[m_bus].Write(m_address, cmd, sizeof(cmd));
}

bool TExtGpioDriver::WriteRegister(ExtGpioRegT reg, u16 value) {
    for (int t = 0; t < kTries; ++t) {
        u16 back = 0;
        if (WriteOnce(reg, value) && ReadRegister(reg, back) && back == value) return true;
    }
    return false;
}

// Writes the register number, then reads two bytes, low byte first: 0x34, 0x12 gives 0x1234. A
// failed read starts again from the register number. On failure value keeps what the caller had in
// it.
bool TExtGpioDriver::ReadRegister(ExtGpioRegT reg, u16& value) {
    const u8 pointer = reg;
    for (int round = 0; round < kTries; ++round) {
        bool addressed = false;
        for (int t = 0; t < kTries && !addressed; ++t) addressed = i2cG[m_bus].Write(m_address, &pointer, 1);
        if (!addressed) return false;
        u8 data[2] = {};
        if (i2cG[m_bus].Read(m_address, data, sizeof(data))) {
            value = static_cast<u16>(data[0] | (data[1] << 8));
            return true;
        }
    }
    return false;
}

bool TExtGpioDriver::Init() {
    static const struct {
        ExtGpioRegT reg;
        u16 value;
    } kSequence[] = {{REG_OUTPUT_CONFIG, 0},    {REG_CONFIG, 0xFFFF},       {REG_OUTPUT, 0xFFFF},
                     {REG_POLARITY, 0},         {REG_DRIVE_0, 0xFFFF},      {REG_DRIVE_1, 0xFFFF},
                     {REG_INPUT_LATCH, 0xFFFF}, {REG_PULL_ENABLE, 0},       {REG_PULL_SELECT, 0xFFFF},
                     {REG_INT_MASK, 0xFFFF}};
    // Leaves the pins as inputs with pulls off and interrupts masked. A failure ends the sequence
    // with the earlier registers already written.
    for (const auto& step : kSequence) {
        if (!WriteRegister(step.reg, step.value)) return false;
    }
    return true;
}

bool TExtGpioDriver::UpdateBit(ExtGpioRegT reg, PinT pin, bool set) {
    u16 v = 0;
    if (!ReadRegister(reg, v)) return false;
    // With v 0x00F0 and pin 4, clearing gives 0x00E0 and the other pins' bits are written back as
    // they were.
    const u16 bit = static_cast<u16>(1u << pin);
    return WriteRegister(reg, static_cast<u16>(set ? (v | bit) : (v & ~bit)));
}

bool TExtGpioDriver::RefreshSnapshot() {
    u16 v = 0;
    if (!ReadRegister(REG_INPUT, v)) return false;
    m_snapshot = v;
    return true;
}

bool TExtGpioDriver::OpenPinAsOutput(PinT pin, u8 level) {
    if (pin >= PIN_COUNT) return false;
    TMutexGuard g(m_lock);
    // The snapshot is refreshed last so that the next scan does not take the level set here for a
    // change.
    return g.Ok() && UpdateBit(REG_CONFIG, pin, false) && UpdateBit(REG_OUTPUT, pin, level != 0) && RefreshSnapshot();
}

bool TExtGpioDriver::OpenPinAsInput(PinT pin, InputModeT mode, ChangeCallbackT callback, u32 argument) {
    if (pin >= PIN_COUNT) return false;
    TMutexGuard g(m_lock);
    if (!g.Ok()) return false;
    // The pull direction is chosen before the resistor is enabled, so it is never switched on with
    // the old direction.
    if (!UpdateBit(REG_CONFIG, pin, true) || !UpdateBit(REG_PULL_SELECT, pin, mode == INPUT_PULL_UP) ||
        !UpdateBit(REG_PULL_ENABLE, pin, mode == INPUT_PULL_UP || mode == INPUT_PULL_DOWN)) {
        return false;
    }
    // The callback is stored before its interrupt is unmasked. A null callback clears the entry
    // and masks the pin.
    m_callback[pin] = callback;
    m_callbackArg[pin] = callback != nullptr ? argument : 0;
    m_callbackEnabled[pin] = callback != nullptr ? 1 : 0;
    if (!UpdateBit(REG_INT_MASK, pin, callback == nullptr)) return false;
    return RefreshSnapshot();
}

bool TExtGpioDriver::ScanInputs(u16* levels) {
    u16 config = 0, inputs = 0;
    {
        // The lock covers just the two register reads. It is not recursive, so a callback that
        // opens a pin would deadlock if it were still held below.
        TMutexGuard g(m_lock);
        if (!g.Ok() || !ReadRegister(REG_CONFIG, config) || !ReadRegister(REG_INPUT, inputs)) return false;
    }
    // Outputs are masked out. Snapshot 0x0005 and inputs 0x0006 differ in pins 0 and 1; with
    // config 0xFFFE pin 0 is an output, leaving 0x0002, pin 1 alone.
    const u16 changed = static_cast<u16>((inputs ^ m_snapshot) & config);
    // Stored before the callbacks run, so GetIntPinStatus gives them the new level. A change on a
    // disabled pin is used up here and not reported later.
    m_snapshot = inputs;
    if (levels != nullptr) *levels = inputs;
    for (int pin = PIN_COUNT - 1; pin >= 0; --pin) {
        if ((changed & (1u << pin)) && m_callbackEnabled[pin] && m_callback[pin] != nullptr) {
            m_callback[pin](m_callbackArg[pin]);
        }
    }
    return true;
}

bool TExtGpioDriver::Read(PinT pin, u8& level) {
    if (pin >= PIN_COUNT) return false;
    u16 levels = 0;
    if (!ScanInputs(&levels)) return false;
    level = (levels >> pin) & 1u;
    return true;
}

bool TExtGpioDriver::Read(u16& levels) { return ScanInputs(&levels); }

bool TExtGpioDriver::Write(PinT pin, u8 level) {
    if (pin >= PIN_COUNT) return false;
    u16 config = 0;
    if (!ReadRegister(REG_CONFIG, config)) return false;
    if (config & (1u << pin)) return false;  // an input
    return UpdateBit(REG_OUTPUT, pin, level != 0);
}

// Switches the callback in software; the chip's interrupt mask stays as OpenPinAsInput set it.
bool TExtGpioDriver::EnableIsrHandling(PinT pin) {
    if (pin >= PIN_COUNT || m_callback[pin] == nullptr) return false;
    m_callbackEnabled[pin] = 1;
    return true;
}

bool TExtGpioDriver::DisableIsrHandling(PinT pin) {
    if (pin >= PIN_COUNT || m_callback[pin] == nullptr) return false;
    m_callbackEnabled[pin] = 0;
    return true;
}

// Answers from the last snapshot without bus traffic; a pin out of range reads as 0.
u8 TExtGpioDriver::GetIntPinStatus(PinT pin) const { return pin < PIN_COUNT ? (m_snapshot >> pin) & 1u : 0; }

// Publishes an event and does no bus work; the levels are read when ScanInputs is called.
void TExtGpioDriver::DeviceIsr(unsigned long) { TEvt::PublishInput(EXPANDER_IRQ_SIG); }
