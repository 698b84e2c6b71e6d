/*
 * Plays the slave side of a Modbus RTU bus over a sparse map of registers. Answer checks a frame
 * in stages: length, CRC, address, the function's own limits, then that the registers exist. Only
 * a frame that passes them all reaches the map, so a refused write changes nothing. The read hook
 * runs before values are copied into the reply and the write hook after they are stored, which
 * lets an owner compute registers on demand or react to commands.
 */
#include "TModbusRegisterSim.h"

#include <cstdio>
#include <cstring>

#include "TSmartSensorSim.h"

namespace {
using S = TSmartSensorSim;
}  // namespace

TModbusRegisterSim::TModbusRegisterSim(std::uint8_t address) : m_address(address) {}

void TModbusRegisterSim::DefineRange(std::uint16_t reg, std::uint16_t count, std::uint16_t value) {
    for (std::uint16_t k = 0; k < count; ++k) m_regs[static_cast<std::uint16_t>(reg + k)] = value;
}

// 0x00012345 puts 0x2345 in reg and 0x0001 in the register after it.
void TModbusRegisterSim::Set32(std::uint16_t reg, std::uint32_t value) {
    m_regs[reg] = static_cast<std::uint16_t>(value);
    m_regs[static_cast<std::uint16_t>(reg + 1)] = static_cast<std::uint16_t>(value >> 16);
}

void TModbusRegisterSim::SetF32(std::uint16_t reg, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Set32(reg, bits);
}

// An undefined register reads as 0 here; callers that must tell the two apart use Known.
std::uint16_t TModbusRegisterSim::Register(std::uint16_t reg) const {
    const auto it = m_regs.find(reg);
    return it != m_regs.end() ? it->second : 0;
}

bool TModbusRegisterSim::AllKnown(std::uint16_t reg, std::uint16_t count) const {
    for (std::uint32_t k = 0; k < count; ++k) {
        if (!Known(static_cast<std::uint16_t>(reg + k))) return false;
    }
    return true;
}

std::string TModbusRegisterSim::StateLines() const {
    std::string out;
    for (const auto& r : m_regs) out += "reg " + std::to_string(r.first) + "=" + std::to_string(r.second) + "\n";
    out += "requests " + std::to_string(m_requestCount) + "\nwrites " + std::to_string(m_writeCount) +
           "\nfaults " + std::to_string(m_faults.size()) + "\n";
    if (!m_faults.empty()) out += "last_fault " + m_faults.back() + "\n";
    return out;
}

// Counts registers, not frames: a write-multiple of three registers adds three to the write count.
void TModbusRegisterSim::Store(std::uint16_t reg, std::uint16_t value) {
    m_regs[reg] = value;
    ++m_writeCount;
    if (m_keepHistory) m_writes.emplace_back(reg, value);
}

void TModbusRegisterSim::Fault(const std::string& what, const Bytes& request) {
    m_faults.push_back(what + ": " + S::HexText(request));
    constexpr std::size_t kKeptFaults = 20;
    if (!m_keepHistory && m_faults.size() > kKeptFaults) m_faults.erase(m_faults.begin());
}

TModbusRegisterSim::Bytes TModbusRegisterSim::Answer(const Bytes& request) {
    ++m_requestCount;
    if (m_keepHistory) m_requests.push_back(request);
    const size_t n = request.size();
    // Eight bytes is the shortest request handled: address, function, register, value or count,
    // and CRC. The fixed indexes up to request[6] below rely on this check.
    if (n < 8) {
        Fault("short frame", request);
        return {};
    }
    const std::uint16_t crc = static_cast<std::uint16_t>(request[n - 2] | (request[n - 1] << 8));
    if (crc != S::Crc16(request.data(), n - 2)) {
        Fault("bad CRC", request);
        return {};
    }
    const std::uint8_t address = request[0];
    const bool broadcast = address == 0;
    // A frame for another address is normal bus traffic, so it is dropped without a fault.
    if (!broadcast && address != m_address && (m_alsoAt == 0 || address != m_alsoAt)) return {};
    const std::uint8_t function = request[1];
    const std::uint16_t reg = S::Be16(request, 2);
    std::uint16_t count = 1;
    if (function == 3 || function == 16) count = S::Be16(request, 4);
    if (function == 3) {
        // 125 registers make 250 data bytes, which still fits the one-byte length in the reply.
        if (n != 8 || count == 0 || count > 125) {
            Fault("bad read length or count", request);
            return {};
        }
        if (broadcast) {
            Fault("broadcast read", request);
            return {};
        }
    } else if (function == 6) {
        if (n != 8) {
            Fault("bad write length", request);
            return {};
        }
    } else if (function == 16) {
        // Nine bytes surround the data: seven before it and the CRC after it. Two registers need a
        // byte count of 4 and a frame of 13.
        if (count == 0 || count > 123 || request[6] != 2 * count || n != 9u + 2u * count) {
            Fault("bad write-multiple length or count", request);
            return {};
        }
    } else {
        Fault("unknown function", request);
        return {};
    }
    if (!AllKnown(reg, count)) {
        Fault("unknown register", request);
        return {};
    }
    // Comes after the checks, so a malformed broadcast is noted as a fault even when broadcasts
    // are not taken.
    if (broadcast && !m_takeBroadcast) return {};
    Bytes reply = {address, function};
    if (function == 3) {
        if (m_onRead) m_onRead(reg, count);
        reply.push_back(static_cast<std::uint8_t>(2 * count));
        for (std::uint16_t k = 0; k < count; ++k) S::PushBe16(reply, Register(static_cast<std::uint16_t>(reg + k)));
    } else {
        if (function == 6) {
            Store(reg, S::Be16(request, 4));
        } else {
            for (std::uint16_t k = 0; k < count; ++k) Store(static_cast<std::uint16_t>(reg + k), S::Be16(request, 7 + 2 * k));
        }
        if (m_onWrite) m_onWrite(reg, count);
        // A write is confirmed by its own first six bytes; WithCrc then adds a new CRC.
        reply.assign(request.begin(), request.begin() + 6);
    }
    if (broadcast) return {};
    return S::WithCrc(reply);
}
