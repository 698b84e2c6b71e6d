#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The bus side of a Modbus RTU sensor that is a plain register map (the
// level sensors): reads (3), single writes (6) and multiple writes (16) at
// its address, silence at the broadcast address 0 and at any other. Every
// request is checked (CRC, length, counts, known registers); what does not
// fit is noted as a fault and left unanswered, as a sensor would.
class TModbusRegisterSim {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Called before a read of count registers from reg is answered.
    using ReadHookT = std::function<void(std::uint16_t reg, std::uint16_t count)>;
    // Called after a write has been stored.
    using WriteHookT = std::function<void(std::uint16_t reg, std::uint16_t count)>;

    explicit TModbusRegisterSim(std::uint8_t address);

    // The reply to one request frame; empty when the sensor stays silent.
    Bytes Answer(const Bytes& request);

    // Registers that exist, with their values.
    void Define(std::uint16_t reg, std::uint16_t value) { m_regs[reg] = value; }
    void DefineRange(std::uint16_t reg, std::uint16_t count, std::uint16_t value = 0);
    void Set(std::uint16_t reg, std::uint16_t value) { m_regs[reg] = value; }
    // Two registers, low half first.
    void Set32(std::uint16_t reg, std::uint32_t value);
    void SetF32(std::uint16_t reg, float value);
    std::uint16_t Register(std::uint16_t reg) const;
    bool Known(std::uint16_t reg) const { return m_regs.count(reg) != 0; }

    std::uint8_t Address() const { return m_address; }
    void SetAddress(std::uint8_t a) { m_address = a; }
    // Answers also come at this address (0: none); an answer there is
    // what a faulty device does.
    void AlsoAnswerAt(std::uint8_t a) { m_alsoAt = a; }
    void OnRead(ReadHookT hook) { m_onRead = std::move(hook); }
    void OnWrite(WriteHookT hook) { m_onWrite = std::move(hook); }
    // Writes to address 0 are taken (no answer) when set.
    void TakeBroadcastWrites(bool take) { m_takeBroadcast = take; }
    // A sensor that runs for long (the host board's) keeps only counts and
    // its last faults, not every request and write.
    void KeepHistory(bool keep) { m_keepHistory = keep; }

    const std::vector<std::string>& Faults() const { return m_faults; }
    // For a state file: "reg N=V" for every register, then the counts of
    // requests, writes and faults and the last fault.
    std::string StateLines() const;
    const std::vector<Bytes>& Requests() const { return m_requests; }
    // Registers written, in order: (register, value).
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Writes() const { return m_writes; }

private:
    void Fault(const std::string& what, const Bytes& request);
    bool AllKnown(std::uint16_t reg, std::uint16_t count) const;
    void Store(std::uint16_t reg, std::uint16_t value);

    std::map<std::uint16_t, std::uint16_t> m_regs;
    std::uint8_t m_address;
    std::uint8_t m_alsoAt = 0;
    bool m_takeBroadcast = false;
    bool m_keepHistory = true;
    std::size_t m_requestCount = 0;
    std::size_t m_writeCount = 0;
    ReadHookT m_onRead;
    WriteHookT m_onWrite;
    std::vector<std::string> m_faults;
    std::vector<Bytes> m_requests;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> m_writes;
};
