/*
 * Declares a converter object that holds its bus address, scale and configuration between calls;
 * Open must come before ReadRaw and ReadEU, which refuse otherwise.
 */
#pragma once
#include <pthread.h>

#include "TI2CDriver.h"
#include "Types.h"

// A 16-bit delta-sigma I2C ADC with programmable gain and data rate, read
// in triggered single conversions or continuous conversion, with 2^tap
// averaging under the converter's mutex.
class TExtAdcDriver {
public:
    // The value is the exponent: EXT_ADC_TAP_8 is 3, for 1 << 3 = 8 samples.
    enum ExtAdcChanAvgTapT { EXT_ADC_TAP_1 = 0, EXT_ADC_TAP_2, EXT_ADC_TAP_4, EXT_ADC_TAP_8 };
    enum ExtAdcPgaGainT { EXT_ADC_PGA_1 = 0, EXT_ADC_PGA_2, EXT_ADC_PGA_4, EXT_ADC_PGA_8 };
    // Used both as configuration bits and as the index of the wait table, so the order must match
    // that table.
    enum ExtAdcDataRateT { EXT_ADC_RATE_0 = 0, EXT_ADC_RATE_1, EXT_ADC_RATE_2, EXT_ADC_RATE_3 };
    enum ExtAdcConvModeT { EXT_ADC_SINGLE = 0, EXT_ADC_CONTINUOUS = 1 };

    TExtAdcDriver(I2CNameT bus, u8 address);
    TExtAdcDriver(const TExtAdcDriver&) = delete;
    TExtAdcDriver& operator=(const TExtAdcDriver&) = delete;

    bool Init(ExtAdcConvModeT mode);
    bool CfgExternalAdcConfigData(u8 config);
    bool Open(ExtAdcChanAvgTapT tap, f32 gain, s16 offset, ExtAdcPgaGainT pga, ExtAdcDataRateT rate,
              ExtAdcConvModeT mode);
    void Close();
    bool IsOpen() const { return m_isOpen != 0; }
    bool ReadRaw(s32& counts);
    // Does not check that the driver is open; on a failed sample it sets counts to 0.
    bool ReadRawCC(s32& counts);
    bool ReadEU(f32& value);

    u32 ConversionWaitMs() const { return m_convWaitMs; }
    u8 Configuration() const { return m_config; }

private:
    bool WriteConfig(u8 config);
    // The array reference makes the compiler insist on exactly three bytes.
    bool ReadResult(u8 (&data)[3]);

    I2CNameT m_bus;
    u8 m_address;
    u8 m_isOpen;
    f32 m_gain;
    s16 m_offset;
    ExtAdcChanAvgTapT m_tap;
    // Bit 7 stays clear here, as read-backs are compared on the low seven bits only.
    u8 m_config;
    u32 m_convWaitMs;
    ExtAdcConvModeT m_mode;
    pthread_mutex_t m_lock;
};
