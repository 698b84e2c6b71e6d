/*
 * Pairs the commands sent to the chip, serialised by the object's mutex, with a separate record of
 * which channels are open. SetOutput does not consult that record, so it also works on a channel
 * that was never opened.
 */
#pragma once
#include <pthread.h>

#include "TSpiDriver.h"
#include "Types.h"

// The 4-channel SPI DAC that sets the supply level of each sensor port.
class TSpiQuadChanDac {
public:
    enum ExtDacChanT { DAC_CHAN_0 = 0, DAC_CHAN_1, DAC_CHAN_2, DAC_CHAN_3, DAC_CHAN_COUNT };

    TSpiQuadChanDac();
    TSpiQuadChanDac(const TSpiQuadChanDac&) = delete;
    TSpiQuadChanDac& operator=(const TSpiQuadChanDac&) = delete;

    bool Init();
    bool SoftReset();
    bool PowerDown();
    bool SetOutput(ExtDacChanT channel, u32 value);
    bool Open(ExtDacChanT channel);
    bool Close(ExtDacChanT channel);
    bool IsOpen(ExtDacChanT channel);
    bool Lock();
    bool Unlock();

    static constexpr u32 kMaxValue = 4095;

private:
    bool Send(u8 command, u8 high, u8 low);
    bool ValidChannel(ExtDacChanT channel);

    TSpiDriver::SpiNameT m_bus;
    TSpiDriver::SpiChipSelectT m_chipSelect;
    pthread_mutex_t m_lock;
    // One bit per channel, shared by all objects of the class: channel 2 is 0x04.
    static u8 m_isOpen;
};

extern TSpiQuadChanDac spiDacG;
