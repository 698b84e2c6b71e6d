#pragma once
#include <cstdint>
#include <string>

#include "TSpiDevModel.h"

// The battery-backed 128 KiB SPI SRAM. Its content lives in
// ROOT/board/sram.bin, so it survives a restart of the program as the
// battery keeps it; a missing file is a removed battery (the memory comes
// up cleared). The mode register comes up in byte mode, in which a read or
// write moves one byte only; sequential mode (0x40) moves any number.
class TSramModel : public TSpiDevModel {
public:
    static constexpr uint32_t kSize = 131072;

    void SetModeRegister(uint8_t mode);
    uint8_t ModeRegister();
    // Writes that the chip silently drops (a failing cell array).
    void SetIgnoreWrites(bool ignore);
    // Direct access to the content, for tests and the board tool.
    bool Peek(uint32_t address, uint8_t* data, uint32_t n);
    bool Poke(uint32_t address, const uint8_t* data, uint32_t n);

protected:
    void Exchange(const std::vector<uint8_t>& tx, std::vector<uint8_t>& rx) override;
    void OnReset() override;

private:
    int OpenStore();
    bool Access(bool write, uint32_t address, uint8_t* data, uint32_t n);

    uint8_t m_modeReg = 0;
    bool m_ignoreWrites = false;
};
