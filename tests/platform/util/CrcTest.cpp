/*
 * Checks Crc against fixed values and against a bit-by-bit CRC-16/MODBUS reference kept in the
 * tests. Crc returns the two bytes of that reference in swapped order, so each comparison swaps
 * the reference first. A returned value can be passed back in as the start value to carry on over
 * further data. The random generators have fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Crc.h"

namespace {

// Plain bitwise CRC-16/MODBUS, independent of the table method.
u16 BitwiseModbus(const std::vector<u8>& data) {
    u16 crc = 0xFFFF;
    for (u8 b : data) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<u16>((crc >> 1) ^ 0xA001) : static_cast<u16>(crc >> 1);
    }
    return crc;
}

u16 Of(const std::string& s, u16 start = 0xFFFF) {
    return Crc(start, reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
}

}  // namespace

TEST(Crc, KnownValuesAndEmptyInput) {
    // The usual MODBUS result for this text is 0x4B37, which appears here with its bytes swapped.
    EXPECT_EQ(Of("123456789"), 0x374B);
    EXPECT_EQ(Of("abc"), 0x4957);
    EXPECT_EQ(Crc(0x1234, nullptr, 0), 0x1234);
}

TEST(Crc, ContinuesOverPieces) { EXPECT_EQ(Of("c", Of("ab")), Of("abc")); }

TEST(Crc, EqualsBitwiseModbusWithBytesSwapped) {
    std::mt19937 rng(4820);
    for (int round = 0; round < 200; ++round) {
        std::vector<u8> data(rng() % 300);
        for (auto& b : data) b = static_cast<u8>(rng());
        const u16 ref = BitwiseModbus(data);
        const u16 got = Crc(0xFFFF, data.data(), static_cast<u32>(data.size()));
        ASSERT_EQ(got, static_cast<u16>((ref << 8) | (ref >> 8))) << "length " << data.size();
    }
}

// Any start value, any length and any place in a buffer: the same result
// as the bitwise method run on from that start.
TEST(Crc, AnyStartLengthAndPlaceEqualsBitwise) {
    std::mt19937 rng(54);
    std::vector<u8> buf(100);
    for (auto& b : buf) b = static_cast<u8>(rng());
    for (u32 at = 0; at < 9; ++at) {
        for (u32 n = 0; at + n <= buf.size(); ++n) {
            const u16 start = static_cast<u16>(rng());
            // Start values are in swapped order too, so the reference register begins with the
            // bytes exchanged: 0x1234 starts it at 0x3412.
            u16 ref = static_cast<u16>((start << 8) | (start >> 8));
            for (u32 i = 0; i < n; ++i) {
                ref ^= buf[at + i];
                for (int b = 0; b < 8; ++b) ref = (ref & 1) ? static_cast<u16>((ref >> 1) ^ 0xA001) : static_cast<u16>(ref >> 1);
            }
            ASSERT_EQ(Crc(start, buf.data() + at, n), static_cast<u16>((ref << 8) | (ref >> 8))) << at << " " << n;
        }
    }
}
