#pragma once
#include <map>
#include <string>
#include <vector>

#include <cstddef>
#include <cstdint>

// The bus side of one Modbus smart sensor (RT5100 or pH) for the host:
// its identity registers and address, and the answers it gives. Every
// request is checked (CRC, address, function, register and count); what
// does not fit is noted as a fault and left unanswered, as a sensor would.
class TSmartSensorSim {
public:
    static constexpr std::uint16_t kRegFwVersion = 9923;
    static constexpr std::uint16_t kRegUnnamed = 9991;
    static constexpr std::uint16_t kRegSerial = 9992;
    static constexpr std::uint16_t kRegDeviceId = 9995;
    static constexpr std::uint16_t kRegMfgId = 9996;
    static constexpr std::uint16_t kRegAddress = 9997;
    static constexpr std::uint8_t kAssignedAddress = 100;

    // serial: the 6 bytes as the sensor sends them.
    TSmartSensorSim(std::uint16_t deviceId, std::uint16_t mfgId, const std::vector<std::uint8_t>& serial,
                    std::uint16_t fwVersion, std::uint8_t address);

    // The reply to one request frame; empty when the sensor stays silent
    // (a broadcast write, or a request it rejects).
    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& request);

    std::uint8_t Address() const { return m_address; }
    std::uint16_t Register(std::uint16_t reg) const;
    const std::vector<std::string>& Faults() const { return m_faults; }
    const std::vector<std::vector<std::uint8_t>>& Requests() const { return m_requests; }

    // Length of the request that starts the bytes, from its function and
    // counts; 0 while too few bytes show it, the whole when the function is
    // unknown. Splits a stream of requests sent without gaps.
    static size_t RequestLength(const std::vector<std::uint8_t>& bytes);

    // CRC-16 of the Modbus standard, bit by bit (low byte first on the wire).
    static std::uint16_t Crc16(const std::uint8_t* data, size_t n);
    static std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> body);
    // Register fields of a frame, big-endian; the bytes as hex for a fault note.
    static std::uint16_t Be16(const std::vector<std::uint8_t>& f, size_t at);
    static void PushBe16(std::vector<std::uint8_t>& f, std::uint16_t v);
    static std::string HexText(const std::vector<std::uint8_t>& f);

private:
    bool Known(std::uint16_t reg) const { return m_regs.count(reg) != 0; }
    void Fault(const std::string& what, const std::vector<std::uint8_t>& request);

    std::map<std::uint16_t, std::uint16_t> m_regs;
    std::uint8_t m_address;
    std::vector<std::string> m_faults;
    std::vector<std::vector<std::uint8_t>> m_requests;
};
