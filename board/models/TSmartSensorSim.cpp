/*
 * Plays one sensor on a Modbus line. Answer takes exactly one request frame, records it, checks it
 * from the CRC inwards and returns the reply with its CRC, or an empty vector for silence. A
 * register exists once the constructor or Define has put it into m_regs. The bus address is held
 * twice, in m_address for matching requests and in the address register for reads, so code that
 * changes one must change the other. A run of several requests has to be cut with RequestLength
 * before it reaches Answer.
 */
#include "TSmartSensorSim.h"

#include <cstdio>

// The caller makes sure that at + 1 lies inside the frame. The bytes 27 08 give 0x2708, register
// 9992.
std::uint16_t TSmartSensorSim::Be16(const std::vector<std::uint8_t>& f, size_t at) {
    return static_cast<std::uint16_t>((f[at] << 8) | f[at + 1]);
}

void TSmartSensorSim::PushBe16(std::vector<std::uint8_t>& f, std::uint16_t v) {
    f.push_back(static_cast<std::uint8_t>(v >> 8));
    f.push_back(static_cast<std::uint8_t>(v));
}

// A byte takes two digits, a space and the terminator, hence the buffer of four. A non-empty
// result ends in a space.
std::string TSmartSensorSim::HexText(const std::vector<std::uint8_t>& f) {
    std::string hex;
    char b[4];
    for (std::uint8_t c : f) {
        std::snprintf(b, sizeof b, "%02X ", c);
        hex += b;
    }
    return hex;
}

TSmartSensorSim::TSmartSensorSim(std::uint16_t deviceId, std::uint16_t mfgId, const std::vector<std::uint8_t>& serial,
                                 std::uint16_t fwVersion, std::uint8_t address)
    : m_address(address) {
    m_regs[kRegFwVersion] = fwVersion;
    m_regs[kRegUnnamed] = 0;
    // Packs the serial high byte first. Bytes absent from a short serial count as 0 and those
    // after the sixth are ignored: 12 34 56 becomes 0x1234, 0x5600, 0x0000.
    for (std::uint16_t k = 0; k < 3; ++k) {
        const std::uint8_t hi = k * 2u < serial.size() ? serial[k * 2u] : 0;
        const std::uint8_t lo = k * 2u + 1 < serial.size() ? serial[k * 2u + 1] : 0;
        m_regs[static_cast<std::uint16_t>(kRegSerial + k)] = static_cast<std::uint16_t>((hi << 8) | lo);
    }
    m_regs[kRegDeviceId] = deviceId;
    m_regs[kRegMfgId] = mfgId;
    m_regs[kRegAddress] = address;
}

// Defining a register again replaces its value, but passing writable as false does not withdraw a
// permission given earlier.
void TSmartSensorSim::Define(std::uint16_t reg, std::uint16_t value, bool writable) {
    m_regs[reg] = value;
    if (writable) m_writable.insert(reg);
}

// Only the address changes here; the other registers keep their values.
void TSmartSensorSim::PowerLost(std::uint8_t address) {
    m_address = address;
    m_regs[kRegAddress] = address;
}

// An unknown register gives 0, the same as a stored 0, so Answer asks Known before it builds a
// read reply.
std::uint16_t TSmartSensorSim::Register(std::uint16_t reg) const {
    auto it = m_regs.find(reg);
    return it != m_regs.end() ? it->second : 0;
}

size_t TSmartSensorSim::RequestLength(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 2) return 0;
    switch (bytes[1]) {
        case 3:
        case 6:
            return bytes.size() >= 8 ? 8 : 0;
        // Seven bytes come before the data and two CRC bytes after it, so a byte count of 12 makes
        // a frame of 21. The first size test keeps bytes[6] from being read before it has arrived.
        case 16:
            return bytes.size() >= 7 && bytes.size() >= 9u + bytes[6] ? 9u + bytes[6] : 0;
        case 20:  // a file-record read: its byte count, then the CRC
            return bytes.size() >= 3 && bytes.size() >= 5u + bytes[2] ? 5u + bytes[2] : 0;
        default:
            return bytes.size();
    }
}

// Each step shifts right and folds in the reflected polynomial 0xA001 when the bit shifted out is
// 1. With n of 0 the start value 0xFFFF comes back.
std::uint16_t TSmartSensorSim::Crc16(const std::uint8_t* data, size_t n) {
    std::uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::vector<std::uint8_t> TSmartSensorSim::WithCrc(std::vector<std::uint8_t> body) {
    // Computed before either CRC byte is appended, so the sum covers the body alone.
    const std::uint16_t crc = Crc16(body.data(), body.size());
    body.push_back(static_cast<std::uint8_t>(crc));
    body.push_back(static_cast<std::uint8_t>(crc >> 8));
    return body;
}

void TSmartSensorSim::Fault(const std::string& what, const std::vector<std::uint8_t>& request) {
    m_faults.push_back(what + ": " + HexText(request));
}

std::vector<std::uint8_t> TSmartSensorSim::Answer(const std::vector<std::uint8_t>& request) {
    // Recorded ahead of the checks, so Requests also lists rejected frames and those for other
    // addresses.
    m_requests.push_back(request);
    const size_t n = request.size();
    // Keeps n - 2 from wrapping below zero and leaves an address and a function in front of the
    // CRC.
    if (n < 4) {
        Fault("short frame", request);
        return {};
    }
    // The CRC travels low byte first, unlike the register fields: closing bytes 34 12 mean 0x1234.
    const std::uint16_t crc = static_cast<std::uint16_t>(request[n - 2] | (request[n - 1] << 8));
    if (crc != Crc16(request.data(), n - 2)) {
        Fault("bad CRC", request);
        return {};
    }
    const std::uint8_t address = request[0];
    const bool broadcast = address == 0;
    if (!broadcast && address != m_address) {
        // Another sensor's request goes unanswered; the logger addresses
        // smart sensors at 0 and 100 only.
        if (address != kAssignedAddress) Fault("address neither 0 nor 100", request);
        return {};
    }
    const std::uint8_t function = request[1];
    // With eight bytes present, the fixed fields read below, up to index 6, are inside the frame.
    if (n < 8) {
        Fault("short request", request);
        return {};
    }
    const std::uint16_t reg = Be16(request, 2);
    switch (function) {
        case 3: {
            const std::uint16_t count = Be16(request, 4);
            // 125 registers are 250 data bytes, which still fits the one-byte count in the reply.
            if (n != 8 || count == 0 || count > 125) {
                Fault("bad read length or count", request);
                return {};
            }
            // The whole range is checked before a reply is built, so a single gap rejects the read
            // instead of showing up as 0.
            for (std::uint16_t k = 0; k < count; ++k) {
                if (!Known(static_cast<std::uint16_t>(reg + k))) {
                    Fault("read of an unknown register", request);
                    return {};
                }
            }
            // At address 0 only the identity read is answered.
            if (broadcast && !(reg == kRegSerial && count == 6)) {
                Fault("broadcast read", request);
                return {};
            }
            std::vector<std::uint8_t> reply = {m_address, 3, static_cast<std::uint8_t>(2 * count)};
            // The reply repeats address 0 from the request. The master still learns the real
            // address, as six registers from 9992 end at 9997, the address register.
            if (broadcast) reply[0] = 0;
            for (std::uint16_t k = 0; k < count; ++k) PushBe16(reply, Register(static_cast<std::uint16_t>(reg + k)));
            return WithCrc(reply);
        }
        case 6: {
            if (n != 8) {
                Fault("bad write length", request);
                return {};
            }
            // The address and unnamed registers take a write without having been defined as
            // writable.
            if (reg != kRegAddress && reg != kRegUnnamed && !Writable(reg)) {
                Fault("write of a register that takes no write", request);
                return {};
            }
            const std::uint16_t value = Be16(request, 4);
            m_regs[reg] = value;
            if (reg == kRegAddress) m_address = static_cast<std::uint8_t>(value);
            if (broadcast) return {};
            // The echo is copied from the request, so after an address change it still carries the
            // address the master used.
            return WithCrc(std::vector<std::uint8_t>(request.begin(), request.begin() + 6));
        }
        case 16: {
            const std::uint16_t count = Be16(request, 4);
            // Count, byte count and frame length must agree: 6 registers need a byte count of 12
            // and 21 bytes in all.
            if (count == 0 || count > 123 || request[6] != 2 * count || n != 9u + 2u * count) {
                Fault("bad write-multiple length or count", request);
                return {};
            }
            // All or nothing: one register that is not writable leaves the block unwritten, and
            // the request is then tried as an identity write.
            bool writable = true;
            for (std::uint16_t k = 0; k < count; ++k) writable = writable && Writable(static_cast<std::uint16_t>(reg + k));
            if (writable) {
                for (std::uint16_t k = 0; k < count; ++k) m_regs[static_cast<std::uint16_t>(reg + k)] = Be16(request, 7 + 2 * k);
                if (broadcast) return {};
                return WithCrc(std::vector<std::uint8_t>(request.begin(), request.begin() + 6));
            }
            if (reg != kRegSerial || count != 6) {
                Fault("write-multiple of other than the identity", request);
                return {};
            }
            // Identity and address: taken when the serial is this sensor's.
            bool mine = true;
            // The serial alone decides; the device and manufacturer ids in the request are not
            // compared.
            for (std::uint16_t k = 0; k < 3; ++k)
                mine = mine && Be16(request, 7 + 2 * k) == Register(static_cast<std::uint16_t>(kRegSerial + k));
            if (mine) {
                // The data starts at index 7, and the address is the sixth register, 10 bytes
                // further on.
                m_address = static_cast<std::uint8_t>(Be16(request, 7 + 10));
                m_regs[kRegAddress] = m_address;
            }
            if (broadcast) return {};
            return WithCrc(std::vector<std::uint8_t>(request.begin(), request.begin() + 6));
        }
        default:
            Fault("unknown function", request);
            return {};
    }
}
