#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "TFakeSensorBus.h"
#include "TLeBytes.h"
#include "TSensorFixture.h"
#include "TSmartSensor.h"
#include "TSmartSensorSim.h"

namespace {

using Bytes = std::vector<u8>;
using M = TMbMaster;

Bytes WithCrc(const Bytes& body) { return TSmartSensorSim::WithCrc(body); }

const Bytes kSerial = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

// A driver of class S on the recording bus.
template <class S>
class TOnFakeBus : public TSensorFixture {
protected:
    void SetUp() override {
        TSensorFixture::SetUp();
        TSensor::SetBusDrivers(&m_bus, nullptr);
    }
    void TearDown() override {
        TSensor::SetBusDrivers(nullptr, nullptr);
        TSensorFixture::TearDown();
    }
    bool WalkWith(MeasureTypeT type, bool boot, u32* failed) {
        return m_bus.Walk(
            [this, type, boot](char reset, u32* state) {
                return boot ? m_sensor.SendBootCmds(reset, state, type) : m_sensor.SendGetDataCmds(reset, state, type);
            },
            failed);
    }

    S m_sensor;
    TFakeSensorBus m_bus{&m_sensor};
};

class SmartSensorWalk : public TOnFakeBus<TSmartSensor> {
protected:
    void PlaySim(TSmartSensorSim& sim) {
        m_bus.m_peer = [&sim](const Bytes& r) { return sim.Answer(r); };
    }
    bool WalkBoot(u32* failed = nullptr) { return WalkWith(MEASURE_ROUTINE, true, failed); }
};

TEST_F(SmartSensorWalk, IdentificationSendsTheFourteenFramesAndReadsTheIdentity) {
    TSmartSensorSim sim(17, 5, kSerial, 123, 7);  // a fresh sensor at another address
    PlaySim(sim);
    m_sensor.Init(SENSOR_PORT_2);
    ASSERT_TRUE(WalkBoot());

    const Bytes fw100 = WithCrc({100, 3, 0x26, 0xC3, 0, 1});
    const Bytes setAddr = WithCrc({0, 6, 0x27, 0x0D, 0, 100});
    const Bytes unnamed = WithCrc({0, 6, 0x27, 0x07, 0, 1});
    const Bytes identity = WithCrc({0, 3, 0x27, 0x08, 0, 6});
    // The serial goes back word by word as read into host order: each word
    // byte-swapped; then the low bytes of the ids and the address.
    const Bytes writeBack =
        WithCrc({0, 16, 0x27, 0x08, 0, 6, 12, 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0, 17, 0, 5, 0, 100});
    const std::vector<Bytes> want = {
        fw100,
        setAddr,
        setAddr,
        unnamed,
        unnamed,
        fw100,
        identity,
        identity,
        writeBack,
        writeBack,
        WithCrc({100, 3, 0x27, 0x0D, 0, 1}),
        WithCrc({100, 3, 0x27, 0x0B, 0, 1}),
        fw100,
        WithCrc({100, 3, 0x27, 0x08, 0, 5}),
    };
    EXPECT_EQ(m_bus.m_sent, want);
    EXPECT_EQ(m_bus.m_results, std::vector<u8>(14, TSensor::DECODE_DONE));
    EXPECT_EQ(m_bus.m_purges, 1u);
    EXPECT_EQ(m_sensor.GetDeviceId(), 17);
    EXPECT_EQ(m_sensor.GetMfgId(), 5);
    EXPECT_FLOAT_EQ(m_sensor.GetFwVersion(), 1.23f);
    EXPECT_EQ(Bytes(m_sensor.GetSerialNum(), m_sensor.GetSerialNum() + 6), kSerial);
    EXPECT_EQ(sim.Address(), 100);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    // The walk reports the table finished from then on.
    EXPECT_EQ(m_sensor.SendBootCmds(0, nullptr, MEASURE_ROUTINE), 0);
}

TEST_F(SmartSensorWalk, TimeOutsTransferIdsAndStateFollowTheTable) {
    TSmartSensorSim sim(128, 5, kSerial, 210, 100);
    PlaySim(sim);
    struct Step {
        u8 id;
        u32 timeout;
    };
    const Step steps[] = {{0, 200}, {4, 100}, {4, 100}, {1, 100}, {1, 100}, {0, 80}, {2, 80},
                          {2, 80},  {3, 50},  {3, 50},  {5, 80},  {6, 80},  {7, 80}, {8, 80}};
    u32 state = 0xFFFFFFFF;
    ASSERT_EQ(m_sensor.SendBootCmds(1, &state, MEASURE_ROUTINE), 1);
    for (u32 t = 0; t < 14; ++t) {
        EXPECT_EQ(state, t << 16) << t;
        EXPECT_EQ(m_sensor.GetCommandTransferID(), steps[t].id) << t;
        EXPECT_EQ(m_sensor.GetCmdTimeout(), steps[t].timeout) << t;
        EXPECT_EQ(m_sensor.GetCmdPollWaitTime(), 0u);
        ASSERT_EQ(m_sensor.DecodeResponse(m_bus.GetReceivedPacketSize(), MEASURE_ROUTINE), TSensor::DECODE_DONE) << t;
        const u8 more = m_sensor.SendBootCmds(0, &state, MEASURE_ROUTINE);
        EXPECT_EQ(more, t < 13 ? 1 : 0) << t;
    }
    EXPECT_EQ(m_sensor.GetDeviceId(), 128);
    EXPECT_EQ(m_sensor.GetCmdRetries(), 3);
    EXPECT_EQ(m_sensor.GetSensorType(), SENSOR_NOT_ASSIGNED);
}

TEST_F(SmartSensorWalk, WithoutASensorTheWalkFailsAtTheAddressCheck) {
    m_bus.m_peer = [](const Bytes&) { return Bytes(); };
    u32 failed = 99;
    EXPECT_FALSE(WalkBoot(&failed));
    EXPECT_EQ(failed, 10u);
    // Transfers 0 to 9 once each, then the read of 9997 four times.
    ASSERT_EQ(m_bus.m_sent.size(), 14u);
    for (size_t i = 10; i < 14; ++i) EXPECT_EQ(m_bus.m_sent[i], WithCrc({100, 3, 0x27, 0x0D, 0, 1}));
    EXPECT_EQ(m_sensor.GetDeviceId(), 0);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SmartSensorWalk, AnAddressOtherThan100FailsTheTransfer) {
    TSmartSensorSim sim(17, 5, kSerial, 123, 100);
    m_bus.m_peer = [&sim](const Bytes& r) {
        if (r[1] == 3 && r[2] == 0x27 && r[3] == 0x0D) return WithCrc({100, 3, 2, 0x27, 0x0D});  // 9997 reads 9997
        return sim.Answer(r);
    };
    u32 failed = 0;
    EXPECT_FALSE(WalkBoot(&failed));
    EXPECT_EQ(failed, 10u);
    EXPECT_EQ(m_bus.m_results.back(), TSensor::DECODE_ERROR);
}

// A driver of the tests with its own table: a program sequence (write the
// command, poll its result) and a file-record transfer (set-up, status poll,
// size, records, then one more message).
class TTableSensor : public TSmartSensor {
public:
    static constexpr u16 kRecordWords = 2;
    u8 m_maxPolls = 0;
    const M::MbCmdStruct* m_table = nullptr;

    u8 SendGetDataCmds(char reset, u32* state, MeasureTypeT type) override {
        return WalkTable(m_table, reset, state, type);
    }
    u8 GetMaxNumPolls() override { return m_maxPolls; }
    u16 PrepModbusPayload(MeasureTypeT) override {
        const M::MbMsgStruct* m = GetCurrMsg();
        std::memset(m_dataBuff, 0, sizeof m_dataBuff);
        if (m->function == 20) {
            return m_mbMaster.PrepareFileTxfrCommand(100, m_msgBuf, m, m_fileNum, m_filePtr, kRecordWords, nullptr);
        }
        TLeBytes::PutU16(m_dataBuff, 7);
        return m_mbMaster.PrepareCommand(100, m_msgBuf, m, m_dataBuff, 1);
    }
    u8 ParseMsgResponse(u16 length) override {
        const M::MbMsgStruct* m = GetCurrMsg();
        u16 count = m->function == 20 ? kRecordWords : 0;
        if (m_mbMaster.ProcessResponse(100, m_msgBuf, m, length, m_dataBuff, &count) != M::MB_OK) return 0;
        if (m->function == 3 && m->reg == 9957) m_fileSize = TLeBytes::GetU16(m_dataBuff);
        if (m->function == 20) m_filePtr += kRecordWords;
        return 1;
    }
    static u32 FilePtr() { return m_filePtr; }
};

constexpr M::MbCmdStruct kSeqTable = M::Cmd({
    M::Txfr(20, M::TXFR_PROG_SEQ, {M::Msg(6, 9936, 1, 40), M::Msg(3, 9934, 1, 40)}),
});
constexpr M::MbCmdStruct kFileTable = M::Cmd({
    M::Txfr(21, M::TXFR_FILE_RECORD,
            {M::Msg(6, 9958, 1, 40), M::Msg(3, 9956, 1, 40), M::Msg(3, 9957, 1, 40), M::Msg(20, 0, 2, 60),
             M::Msg(3, 9923, 1, 40)}),
});
constexpr M::MbCmdStruct kEmptyTable = M::Cmd({});
static_assert(M::IsWellFormed(kSeqTable, 1, 2) && M::IsWellFormed(kFileTable, 1, 5) &&
                  M::IsWellFormed(kEmptyTable, 0, 0),
              "test tables");

// A peer that answers writes with their echo and reads of one register
// with the next of its scripted values.
struct ScriptedPeer {
    std::vector<u16> statuses;
    size_t next = 0;
    u16 size = 5;
    Bytes operator()(const Bytes& r) {
        if (r[1] == 6) return Bytes(r.begin(), r.begin() + 8);
        if (r[1] == 20) return WithCrc({100, 20, 6, 5, 6, 0xA0, 0xA1, 0xA2, 0xA3});
        const u16 reg = static_cast<u16>((r[2] << 8) | r[3]);
        u16 v = 1;
        if (reg == 9934 || reg == 9956) v = next < statuses.size() ? statuses[next++] : statuses.back();
        if (reg == 9957) v = size;
        return WithCrc({100, 3, 2, static_cast<u8>(v >> 8), static_cast<u8>(v)});
    }
};

class SmartSensorTables : public TOnFakeBus<TTableSensor> {
protected:
    bool WalkData(u32* failed = nullptr) { return WalkWith(MEASURE_FORCED, false, failed); }
};

TEST_F(SmartSensorTables, BusyPollsFollowTheLimit) {
    const u8 D = TSensor::DECODE_DONE, E = TSensor::DECODE_ERROR, P = TSensor::DECODE_POLL_LATER;
    struct Case {
        const char* what;
        u8 maxPolls;
        std::vector<u16> statuses;
        bool finished;
        std::vector<u8> results;
        size_t frames;
    } const cases[] = {
        // Limit 0: the first busy answer fails the sequence, which starts
        // again from its first message.
        {"limit 0, busy then done", 0, {2, 1}, true, {D, E, D, D}, 4},
        {"limit 0, busy twice then done", 0, {2, 2, 1}, true, {D, E, D, E, D, D}, 6},
        {"limit 2, two busy then done", 2, {2, 2, 1}, true, {D, P, P, D}, 4},
        {"limit 2, three busy", 2, {2, 2, 2, 1}, true, {D, P, P, E, D, D}, 6},
        {"limit 2, a failed command result", 2, {5, 1}, true, {D, E, D, D}, 4},
    };
    for (const Case& c : cases) {
        m_bus.m_sent.clear();
        m_bus.m_results.clear();
        m_sensor.m_table = &kSeqTable;
        m_sensor.m_maxPolls = c.maxPolls;
        ScriptedPeer peer{c.statuses};
        m_bus.m_peer = std::ref(peer);
        EXPECT_EQ(WalkData(), c.finished) << c.what;
        EXPECT_EQ(m_bus.m_results, c.results) << c.what;
        EXPECT_EQ(m_bus.m_sent.size(), c.frames) << c.what;
    }
    // While the poll is the current message it waits 100 ticks between polls.
    m_sensor.m_maxPolls = 2;
    ScriptedPeer peer{{2}};
    m_bus.m_peer = std::ref(peer);
    ASSERT_EQ(m_sensor.SendGetDataCmds(1, nullptr, MEASURE_FORCED), 1);
    EXPECT_EQ(m_sensor.GetCmdPollWaitTime(), 0u);
    ASSERT_EQ(m_sensor.DecodeResponse(m_bus.GetReceivedPacketSize(), MEASURE_FORCED), TSensor::DECODE_DONE);
    ASSERT_EQ(m_sensor.SendGetDataCmds(0, nullptr, MEASURE_FORCED), 1);
    EXPECT_EQ(m_sensor.GetCmdPollWaitTime(), 100u);
    EXPECT_EQ(m_sensor.GetCmdTimeout(), 40u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SmartSensorTables, FileRecordsRepeatUntilTheSizeThenTheNextMessageGoes) {
    const u8 D = TSensor::DECODE_DONE, P = TSensor::DECODE_POLL_LATER;
    m_sensor.m_table = &kFileTable;
    m_sensor.m_maxPolls = 1;
    ScriptedPeer peer{{1, 3}, 0, 5};  // status busy, then done; 5 words
    m_bus.m_peer = std::ref(peer);
    ASSERT_TRUE(WalkData());
    // Set-up, the status polled twice, the size, records at 0, 2 and 4
    // (the last one past the size ends the file), then the read of 9923.
    std::vector<Bytes> want = {
        WithCrc({100, 6, 0x26, 0xE6, 0, 7}),
        WithCrc({100, 3, 0x26, 0xE4, 0, 1}),
        WithCrc({100, 3, 0x26, 0xE4, 0, 1}),
        WithCrc({100, 3, 0x26, 0xE5, 0, 1}),
    };
    for (u8 record : {0, 2, 4}) want.push_back(WithCrc({100, 20, 7, 6, 0, 0, 0, record, 0, 2}));
    want.push_back(WithCrc({100, 3, 0x26, 0xC3, 0, 1}));
    EXPECT_EQ(m_bus.m_sent, want);
    EXPECT_EQ(m_bus.m_results, (std::vector<u8>{D, P, D, D, D, D, D, D}));
    EXPECT_EQ(TTableSensor::FilePtr(), 0u);  // back at the start once the file is in

    // With limit 0 the busy status ends the transfer, which starts again
    // from its set-up.
    m_bus.m_sent.clear();
    m_sensor.m_maxPolls = 0;
    ScriptedPeer again{{1, 3}, 0, 1};
    m_bus.m_peer = std::ref(again);
    ASSERT_TRUE(WalkData());
    ASSERT_GE(m_bus.m_sent.size(), 4u);
    EXPECT_EQ(m_bus.m_sent[2], want[0]);
    EXPECT_EQ(m_bus.m_sent[3], want[1]);
    EXPECT_EQ(m_bus.m_sent.size(), 7u);  // W P W P S R0 F
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SmartSensorTables, AnEmptyTableSendsNothing) {
    m_sensor.m_table = &kEmptyTable;
    EXPECT_EQ(m_sensor.SendGetDataCmds(1, nullptr, MEASURE_ROUTINE), 0);
    EXPECT_TRUE(m_bus.m_sent.empty());
}

// Noise, bad CRCs, wrong lengths and exceptions at each parsed step of the
// identification give a failed step, never an assertion or a read past a
// buffer (the sanitizer build watches the reads).
TEST_F(SmartSensorWalk, RandomRepliesFailTheStepAndNothingElse) {
    std::mt19937 rng(1234);
    auto noise = [&rng](size_t n) {
        Bytes b(n);
        for (u8& x : b) x = static_cast<u8>(rng());
        return b;
    };
    std::vector<Bytes> replies;
    for (size_t n : {0, 1, 2, 3, 4, 5, 7, 9, 12, 17, 128, 300, 4000, 4120}) replies.push_back(noise(n));
    replies.push_back(WithCrc({100, 0x83, 2}));
    replies.push_back(WithCrc({100, 3, 4, 0, 100, 0, 100}));  // two registers for one
    replies.push_back(WithCrc({100, 3, 200, 1, 2}));          // byte count past the frame
    replies.push_back(WithCrc({99, 3, 2, 0, 100}));           // another address
    replies.push_back({100, 3, 2, 0, 100, 0x00, 0x00});       // bad CRC
    for (u32 target : {6u, 10u, 11u, 12u, 13u}) {
        for (const Bytes& reply : replies) {
            TSmartSensorSim sim(17, 5, kSerial, 123, 100);
            PlaySim(sim);
            ASSERT_EQ(m_sensor.SendBootCmds(1, nullptr, MEASURE_ROUTINE), 1);
            while (TSmartSensor::GetCurrTxfr() < target) {
                ASSERT_EQ(m_sensor.DecodeResponse(m_bus.GetReceivedPacketSize(), MEASURE_ROUTINE),
                          TSensor::DECODE_DONE);
                ASSERT_EQ(m_sensor.SendBootCmds(0, nullptr, MEASURE_ROUTINE), 1);
            }
            if (!reply.empty()) std::memcpy(TSensor::m_msgBuf, reply.data(), reply.size());
            const u8 r = m_sensor.DecodeResponse(static_cast<u16>(reply.size()), MEASURE_ROUTINE);
            // The address-0 identity read takes whatever its check gives.
            EXPECT_EQ(r, target == 6 ? TSensor::DECODE_DONE : TSensor::DECODE_ERROR) << target << " " << reply.size();
        }
    }
    // A count past the frame buffer is cut to it.
    m_bus.m_peer = nullptr;
    ASSERT_EQ(m_sensor.SendBootCmds(1, nullptr, MEASURE_ROUTINE), 1);
    EXPECT_EQ(m_sensor.DecodeResponse(65535, MEASURE_ROUTINE), TSensor::DECODE_DONE);  // id 0: not parsed
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
