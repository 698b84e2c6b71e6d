#pragma once
#include <cstdint>
#include <string>

#include "TI2cChipModel.h"

// The module's 8 KiB I2C EEPROM with a 16-bit big-endian address pointer.
// Its content lives in ROOT/board/module_eeprom.bin (erased: 0xFF).
class TEepromModel : public TI2cChipModel {
public:
    static constexpr uint32_t kSize = 8192;
    bool Poke(uint32_t address, const uint8_t* data, uint32_t n);
    bool Peek(uint32_t address, uint8_t* data, uint32_t n);

protected:
    bool OnWrite(const uint8_t* data, size_t n) override;
    bool OnRead(uint8_t* data, size_t n) override;
    void OnReset() override { m_pointer = 0; }

private:
    bool Access(bool write, uint32_t address, uint8_t* data, uint32_t n);
    uint32_t m_pointer = 0;
};
