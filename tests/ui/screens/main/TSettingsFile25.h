#pragma once
#include <cstring>
#include <vector>

#include "TFileHeader.h"
#include "TGenSettings.h"
#include "gtest/gtest.h"

// What a PC master writes into transfer file 25: the stored image with some
// bytes changed, sealed again; whether the settings took it (every field a
// setter checks must be in its range).
inline bool PcWritesFile25(u32 offset, const std::vector<u8>& bytes) {
    std::vector<u8> image(426);
    EXPECT_TRUE(genSettingsG.ReadFile(SLAVE_PORT_RS485, 0, static_cast<u16>(image.size()), image.data()));
    std::memcpy(image.data() + offset, bytes.data(), bytes.size());
    const u32 bodyLen = TFileHeader::BodyLen(image.data());
    const u16 crc = TFileHeader::BodyCrc(image.data() + TFileHeader::kSize, bodyLen);
    image[TFileHeader::kBodyCrcOffset] = static_cast<u8>(crc & 0xFF);
    image[TFileHeader::kBodyCrcOffset + 1] = static_cast<u8>(crc >> 8);
    TFileHeader::Seal(image.data());
    return genSettingsG.WriteFile(SLAVE_PORT_RS485, 0, static_cast<u16>(image.size() / 2), image.data());
}
