/*
 * Joins two register simulators into one sensor: one for identity, one for measurements and
 * settings. Answer routes each request by function and register number, and serves file reads
 * itself. Hooks on the measurement map run two small state machines, one that starts a measurement
 * and later reports it ready, and one that opens the file FileRecords reads.
 */
#include "TRt5100Sim.h"

TRt5100Sim::TRt5100Sim(const PresetStruct& p, std::function<std::uint32_t()> clockMs)
    : m_preset(p),
      m_identity(p.deviceId, 5, std::vector<std::uint8_t>(p.serial.begin(), p.serial.end()), p.firmware, 100),
      m_map(100),
      m_clockMs(std::move(clockMs)) {
    m_map.DefineRange(0, 16);
    Apply(p);
    m_map.Define(64, p.cycleTime1);
    m_map.Define(65, p.cycleTime2);
    m_map.DefineRange(78, 33);
    m_map.Define(9934, 1);
    m_map.DefineRange(9935, 2);
    m_map.Define(9956, 0);
    m_map.Define(9958, 0);
    m_map.OnWrite([this](std::uint16_t reg, std::uint16_t) {
        // The hook sees the first register of a write, so 9936 must be written before 9935 or
        // together with it; a later write to 9936 alone starts nothing.
        if (reg == 9935 && m_map.Register(9935) == 1 && m_map.Register(9936) == 32771) {
            ++m_measurements;
            m_busyLeft = m_preset.busyPolls;
            if (m_clockMs) m_busyUntilMs = m_clockMs() + MeasurementMs();
            m_map.Set(9934, 2);
        }
        // Opening file 22 for reading makes it ready at once.
        if (reg == 9956 && m_map.Register(9956) == 1) m_map.Set(9956, m_map.Register(9958) == 22 ? 3 : 0);
    });
    m_map.OnRead([this](std::uint16_t reg, std::uint16_t) {
        if (reg != 9934 || m_map.Register(9934) != 2 || m_preset.neverReady) return;
        if (m_clockMs) {
            // The signed difference stays right when the 32-bit clock wraps: with a deadline of 5
            // and a clock of 0xFFFFFFFE it is -7, still busy.
            if (static_cast<std::int32_t>(m_clockMs() - m_busyUntilMs) >= 0) m_map.Set(9934, 1);
            return;
        }
        // Without a clock, polls measure the time: with busyPolls at 2, two reads return 2 and the
        // third returns 1.
        if (m_busyLeft > 0) {
            --m_busyLeft;
            return;
        }
        m_map.Set(9934, 1);
    });
}

void TRt5100Sim::Apply(const PresetStruct& p) {
    m_preset = p;
    m_map.SetF32(0, p.velocity);
    m_map.SetF32(2, p.temperature);
    m_map.SetF32(4, p.level);
    m_map.SetF32(6, p.rawLevel);
    m_map.SetF32(10, p.gain);
    m_map.Set32(12, p.measFlag);
    m_map.Set(14, p.bestScale);
    m_map.Set(15, static_cast<std::uint16_t>(p.bins));
    m_map.Set(9957, p.fileRegisters);
    m_identity.SetRegister(TSmartSensorSim::kRegDeviceId, p.deviceId);
}

std::uint32_t TRt5100Sim::MeasurementMs() const {
    const std::uint32_t r = m_map.Register(90);
    const std::uint32_t d = m_map.Register(91);
    const std::uint32_t cycles = static_cast<std::uint32_t>(m_map.Register(64)) + m_map.Register(65);
    // The pause falls between repeats, so there is one fewer: 150 cycles, r = 3 and d = 20 give
    // 450 + 40 = 490. The test keeps r = 0 from wrapping.
    return cycles * r + (r > 0 ? d * (r - 1) : 0);
}

TModbusRegisterSim::Bytes TRt5100Sim::Answer(const TModbusRegisterSim::Bytes& request) {
    if (request.size() < 4) return {};
    const std::uint16_t reg = static_cast<std::uint16_t>((request[2] << 8) | request[3]);
    const bool identity = request[0] == 0 || (reg >= TSmartSensorSim::kRegFwVersion && reg != 9934 &&
                                              reg != 9935 && reg != 9956 && reg != 9957 && reg != 9958);
    // Goes before the identity route because bytes 2 and 3 of a file request are a length and a
    // type, not a register.
    if (request[1] == 20) return FileRecords(request);
    if (identity) return m_identity.Answer(request);
    // The identity part owns the address, so it is copied before each request to keep both parts
    // at the same one.
    m_map.SetAddress(m_identity.Address());
    return m_map.Answer(request);
}

TModbusRegisterSim::Bytes TRt5100Sim::FileRecords(const TModbusRegisterSim::Bytes& r) {
    if (r.size() != 12 || r[0] != m_identity.Address() || r[2] != 7 || r[3] != 6) return {};
    if (TSmartSensorSim::Crc16(r.data(), 10) != static_cast<std::uint16_t>(r[10] | (r[11] << 8))) return {};
    const std::uint16_t file = static_cast<std::uint16_t>((r[4] << 8) | r[5]);
    const std::uint16_t record = static_cast<std::uint16_t>((r[6] << 8) | r[7]);
    const std::uint16_t count = static_cast<std::uint16_t>((r[8] << 8) | r[9]);
    if (file != 22 || m_map.Register(9956) != 3 || count == 0 || count > 124 ||
        static_cast<std::uint32_t>(record) + count > m_preset.fileRegisters) {
        // An exception reply: 0x94 is function 20 with the top bit set, and 2 means illegal data
        // address.
        return TSmartSensorSim::WithCrc({r[0], 0x94, 2});
    }
    // The two lengths nest: for 2 registers the outer one is 6 and the inner one 5, which counts
    // the type byte and 4 data bytes.
    TModbusRegisterSim::Bytes reply = {r[0], 20, static_cast<std::uint8_t>(2 * count + 2),
                                       static_cast<std::uint8_t>(2 * count + 1), 6};
    for (std::uint32_t i = 0; i < 2u * count; ++i) reply.push_back(FileByte(2u * record + i));
    return TSmartSensorSim::WithCrc(reply);
}
