/*
 * Runs an I2C converter through a one-byte configuration and a three-byte result: two data bytes,
 * then the configuration with a busy flag in bit 7. Open only stores settings and never touches
 * the bus. ReadRaw then writes and verifies the configuration in single mode, or passes on to
 * ReadRawCC, which only compares it, so in continuous mode the converter must already hold it.
 */
#include "TExtAdcDriver.h"

#include "TTimer.h"

namespace {
constexpr u8 kStart = 0x80;     // written: start a conversion; read: not ready
constexpr u8 kSingle = 0x10;
// Conversion wait in milliseconds, indexed by the data rate.
constexpr u32 kWaitMs[4] = {20, 50, 80, 160};
}  // namespace

TExtAdcDriver::TExtAdcDriver(I2CNameT bus, u8 address)
    : m_bus(bus),
      m_address(address),
      m_isOpen(0),
      m_gain(1.0f),
      m_offset(0),
      m_tap(EXT_ADC_TAP_1),
      m_config(0),
      m_convWaitMs(0),
      m_mode(EXT_ADC_SINGLE),
      m_lock(PTHREAD_MUTEX_INITIALIZER) {}

bool TExtAdcDriver::WriteConfig(u8 config) { return i2cG[m_bus].Write(m_address, &config, 1); }

bool TExtAdcDriver::ReadResult(u8 (&data)[3]) { return i2cG[m_bus].Read(m_address, data, 3); }

bool TExtAdcDriver::CfgExternalAdcConfigData(u8 config) {
    u8 data[3] = {};
    // Bit 7 is masked out because it reports a running conversion and may differ from what was
    // written.
    return WriteConfig(config) && ReadResult(data) && (data[2] & 0x7F) == config;
}

bool TExtAdcDriver::Init(ExtAdcConvModeT mode) {
    return CfgExternalAdcConfigData(mode == EXT_ADC_CONTINUOUS ? 0x04 : 0x14);
}

bool TExtAdcDriver::Open(ExtAdcChanAvgTapT tap, f32 gain, s16 offset, ExtAdcPgaGainT pga, ExtAdcDataRateT rate,
                         ExtAdcConvModeT mode) {
    // Gain goes to bits 0-1, rate to bits 2-3 and single mode to bit 4: EXT_ADC_PGA_4,
    // EXT_ADC_RATE_2 and single give 0x02 | 0x08 | 0x10 = 0x1A, with a wait of 80 ms.
    m_config = static_cast<u8>((pga & 0x03) | ((rate & 0x03) << 2) | (mode == EXT_ADC_SINGLE ? kSingle : 0));
    m_convWaitMs = kWaitMs[rate & 0x03];
    m_tap = tap;
    m_gain = gain;
    m_offset = offset;
    m_mode = mode;
    m_isOpen = 1;
    return true;
}

void TExtAdcDriver::Close() {
    m_isOpen = 0;
    m_gain = 1.0f;
    m_offset = 0;
    m_tap = EXT_ADC_TAP_1;
    m_config = 0;
    m_convWaitMs = 0;
    m_mode = EXT_ADC_SINGLE;
}

bool TExtAdcDriver::ReadRaw(s32& counts) {
    if (!m_isOpen) return false;
    // Must come before the lock: ReadRawCC takes the same non-recursive mutex.
    if (m_mode == EXT_ADC_CONTINUOUS) return ReadRawCC(counts);
    if (pthread_mutex_lock(&m_lock) != 0) return false;
    bool ok = CfgExternalAdcConfigData(m_config);
    u32 sum = 0;
    for (u32 i = 0; ok && i < (1u << m_tap); ++i) {
        u8 data[3] = {};
        ok = WriteConfig(static_cast<u8>(m_config | kStart));
        if (!ok) break;
        DelaySoft(m_convWaitMs);
        // A converter still busy after the wait fails the whole read, and counts is left
        // unchanged.
        ok = ReadResult(data) && !(data[2] & kStart);
        if (ok) sum += static_cast<u32>(data[0]) * 256u + data[1];
    }
    pthread_mutex_unlock(&m_lock);
    if (!ok) return false;
    counts = static_cast<s32>(sum >> m_tap);
    return true;
}

bool TExtAdcDriver::ReadRawCC(s32& counts) {
    if (pthread_mutex_lock(&m_lock) != 0) return false;
    bool ok = true;
    u32 sum = 0;
    for (u32 i = 0; ok && i < (1u << m_tap); ++i) {
        u8 data[3] = {};
        ok = ReadResult(data) && (data[2] & 0x7F) == m_config;
        if (!ok) break;
        sum += static_cast<u32>(data[0]) * 256u + data[1];
        // When averaging, waits one conversion time so that the next pass does not fetch the same
        // result again.
        if (m_tap > EXT_ADC_TAP_1) DelaySoft(m_convWaitMs);
    }
    pthread_mutex_unlock(&m_lock);
    counts = ok ? static_cast<s32>(sum >> m_tap) : 0;
    return ok;
}

bool TExtAdcDriver::ReadEU(f32& value) {
    s32 raw = 0;
    if (!ReadRaw(raw)) return false;
    // The offset is in counts and is added before scaling: raw 1000, offset -24 and gain 0.5 give
    // 488.
    value = static_cast<f32>(raw + m_offset) * m_gain;
    return true;
}
