/*
 * Runs the TPirel driver against a simulated sensor and checks its frames, polling, filters,
 * logged means and stored records. Query is the usual path: the boot table, the get-data table
 * and, if both succeed, ProcessRawData. A test shapes the sensor through the simulator's
 * PresetStruct and the driver's settings through EditPgm or the bytes behind Block. The driver
 * lives for a whole test, so filter contents and buffered readings carry over from one query to
 * the next, and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TAssertRecorder.h"
#include "TFileLog.h"
#include "TLeBytes.h"
#include "TLevelFixture.h"
#include "TPirel.h"
#include "TRt5100Sim.h"

namespace {

constexpr SensorPortT kPort = SENSOR_PORT_1;

class Pirel : public TLevelFixture {
protected:
    void SetUp() override {
        TLevelFixture::SetUp();
        Attach(m_sensor, kPort, 128);
    }
    void Play(TRt5100Sim& sim) {
        // The bus keeps a reference to sim, so sim must outlive the traffic. Query calls this each
        // time, which replaces a reference to a simulator that has since gone out of scope.
        m_bus->m_peer = [&sim](const Bytes& r) { return sim.Answer(r); };
    }
    // A query as the sensor object runs it: the boot, then the get-data table.
    bool Query(TRt5100Sim& sim, MeasureTypeT type = MEASURE_ROUTINE, u32* failed = nullptr) {
        Play(sim);
        // A failed boot ends the query here, and a failed get-data walk skips ProcessRawData, so
        // neither adds a reading. When failed is given, it receives the number of the failing
        // transfer.
        if (!Walk(m_sensor, true, type, failed)) return false;
        const bool ok = Walk(m_sensor, false, type, failed);
        if (ok) {
            TTimeDate t = Now();
            m_sensor.ProcessRawData(type, t, 0);
        }
        return ok;
    }
    // One decode of a measurement block with these values.
    void Reading(f32 velocity, f32 level, f32 rawLevel, MeasureTypeT type = MEASURE_ROUTINE) {
        TRt5100Sim::PresetStruct p;
        p.velocity = velocity;
        p.level = level;
        p.rawLevel = rawLevel;
        TRt5100Sim sim(p);
        ASSERT_TRUE(Query(sim, type));
    }
    // Start of this port's settings in the program image, 51 bytes for each port. Writing through
    // it goes round the Put calls of TPgmSettings, so a test can store a value directly.
    static u8* Block() { return TPgmFile::GetPgm()->PgmPtr() + 1299 + 51 * kPort; }

    TPirel m_sensor;
};

TEST_F(Pirel, RoutineQuerySendsFourTransfersAndAForcedOneReadsTheFile) {
    TRt5100Sim sim({});
    ASSERT_TRUE(Query(sim));
    ASSERT_EQ(m_bus->m_sent.size(), 14u + 7u);  // the boot, then 1 + 1 + 4 (one busy poll) + 1
    EXPECT_EQ(ToHex(m_bus->m_sent[0]), "64 03 26 C3 00 01 76 8B");
    EXPECT_EQ(ToHex(m_bus->m_sent[6]), "00 03 27 08 00 06 4F 6F");
    EXPECT_EQ(ToHex(m_bus->m_sent[11]), "64 03 27 0B 00 01 F6 89");
    // The settings go out first, then a read at 00 40. The two writes to 26 CF start the
    // measurement and 26 CE is polled, here twice because the simulator is busy once. The last
    // frame reads the 16 registers of results. Entries wrapped in HexCrc get their CRC added, the
    // others already contain it.
    const std::vector<std::string> golden = {
        ToHex(HexCrc("64 10 00 4E 00 21 42 00 00 00 00 00 00 00 00 20 03 00 01 00 00 40 00 00 10 00 64 00 14 00 04 "
                     "00 06 09 C4 00 00 41 10 00 00 41 10 00 00 41 10 00 00 41 40 00 00 00 00 41 40 00 00 00 00 00 "
                     "00 00 00 00 00 00 00 58 00 46 50")),
        "64 03 00 40 00 02 CC 2A",
        "64 10 26 CF 00 02 04 00 00 80 03 C3 D2",
        "64 10 26 CF 00 02 04 00 01 80 03 92 12",
        "64 03 26 CE 00 01 E7 48",
        "64 03 26 CE 00 01 E7 48",
        "64 03 00 00 00 10 4D F3",
    };
    // The first 14 frames belong to the boot.
    for (size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(ToHex(m_bus->m_sent[14 + i]), golden[i]) << i;
    // Polling again must not start a second measurement.
    EXPECT_EQ(sim.Measurements(), 1u);
    const TPirel::TSensorInfo& r = m_sensor.GetSensorInfo();
    EXPECT_FLOAT_EQ(r.m_rawVelocity, 1.5f);
    EXPECT_FLOAT_EQ(r.m_temperature, 18);
    EXPECT_FLOAT_EQ(r.m_firmware, 2.15f);
    EXPECT_EQ(r.m_bins, -3);
    EXPECT_EQ(0, std::memcmp(r.m_serial, "\x10\x20\x30\x40\x50\x60", 6));
    EXPECT_FLOAT_EQ(m_sensor.GetLastVelocity(), 1.5f);
    EXPECT_EQ(m_sensor.GetBufCount(), 1);

    m_bus->m_sent.clear();
    ASSERT_TRUE(Query(sim, MEASURE_FORCED));
    // The file is 300 registers long and one read takes at most 120, so it arrives as 120 + 120 +
    // 60, at offsets 0, 0x78 and 0xF0. The first and last frames both write 0 to 26 E4.
    const std::vector<std::string> file = {
        "64 06 26 E4 00 00 CB 40",
        "64 06 26 E6 00 16 EB 4E",
        "64 06 26 E4 00 01 0A 80",
        ToHex(HexCrc("64 03 26 E4 00 01")),
        ToHex(HexCrc("64 03 26 E5 00 01")),
        "64 14 07 06 00 16 00 00 00 78 A3 6B",
        ToHex(HexCrc("64 14 07 06 00 16 00 78 00 78")),
        ToHex(HexCrc("64 14 07 06 00 16 00 F0 00 3C")),
        "64 06 26 E4 00 00 CB 40",
    };
    ASSERT_EQ(m_bus->m_sent.size(), 14u + 7u + file.size());
    for (size_t i = 0; i < file.size(); ++i) EXPECT_EQ(ToHex(m_bus->m_sent[21 + i]), file[i]) << i;
    // 300 registers make 600 bytes. The byte after them must still be 0.
    for (u32 i = 0; i < 600; ++i) ASSERT_EQ(m_sensor.FileBuffer()[i], TRt5100Sim::FileByte(i)) << i;
    EXPECT_EQ(m_sensor.FileBuffer()[600], 0);
    EXPECT_TRUE(sim.Map().Faults().empty());
}

TEST_F(Pirel, ARoutineQueryDuringADiagnosticCaptureReadsTheFileToo) {
    // An end time later than kNow means the capture is still running.
    EditPgm([](TPgmSettings& s) { ASSERT_TRUE(s.PutSensorDiagLogEndTime(kPort, kNow + 600)); });
    TRt5100Sim sim({});
    ASSERT_TRUE(Query(sim));
    EXPECT_EQ(m_bus->m_sent.size(), 14u + 7u + 9u);
    EXPECT_EQ(m_sensor.FileBuffer()[3], TRt5100Sim::FileByte(3));
    EXPECT_EQ(m_sensor.GetBufCount(), 1);  // still a routine reading
}

TEST_F(Pirel, TheFirstPollWaitsTheMeasurementTimeAndTheBudgetIsBounded) {
    TRt5100Sim::PresetStruct twice;
    twice.busyPolls = 2;
    TRt5100Sim sim(twice);
    Play(sim);
    ASSERT_TRUE(Walk(m_sensor, true, MEASURE_ROUTINE));
    u32 state = 0;
    // The first step is sent by hand, because the wait times have to be read between a decode and
    // the next send, which Walk does not allow.
    ASSERT_EQ(m_sensor.SendGetDataCmds(1, &state, MEASURE_ROUTINE), 1);
    EXPECT_EQ(m_sensor.GetCmdPollWaitTime(), 0u);  // not a poll
    std::vector<u32> waits;
    for (int step = 0; step < 20; ++step) {
        const u8 r = m_sensor.DecodeResponse(m_bus->GetReceivedPacketSize(), MEASURE_ROUTINE);
        if (r == TSensor::DECODE_POLL_LATER) {
            EXPECT_EQ(m_sensor.GetMaxNumPolls(), 30);
            EXPECT_EQ(m_sensor.GetInitialPollWaitTime(), 2450u);
            // Taken right after the busy reply it belongs to, before the next send can change it.
            waits.push_back(m_sensor.GetCmdPollWaitTime());
        }
        if (m_sensor.SendGetDataCmds(0, &state, MEASURE_ROUTINE) == 0) break;
    }
    // The defaults: repeat 6, delay 2500 ms, both cycle times 1000 ms.
    EXPECT_EQ(waits, (std::vector<u32>{2450, 100}));

    TRt5100Sim::PresetStruct p;
    p.neverReady = true;
    TRt5100Sim busy(p);
    // Cleared so that the offset of 14 used below skips exactly this query's boot replies.
    m_bus->m_results.clear();
    (void)Query(busy);
    // 30 busy polls wait again; the 31st fails the transfer.
    const std::vector<u8>& r = m_bus->m_results;
    const auto firstError = std::find(r.begin() + 14, r.end(), TSensor::DECODE_ERROR);
    // Fatal on failure, as firstError marks the end of the count below. Results after the first
    // error are left out.
    ASSERT_NE(firstError, r.end());
    EXPECT_EQ(std::count(r.begin() + 14, firstError, TSensor::DECODE_POLL_LATER), 30);
}

TEST_F(Pirel, VelocityAveragingOfThreePassesTwoThenGivesTheMean) {
    Block()[42] = 3;     // velocity filter size
    Block()[4] = 0x10;   // velocity averaging only, cut-out off
    // Until three values are in, each passes unchanged. Then (1 + 2 + 6) / 3 = 3, and with the
    // oldest dropped (2 + 6 + 10) / 3 = 6.
    const f32 in[] = {1, 2, 6, 10};
    const f32 out[] = {1, 2, 3, 6};
    for (u32 i = 0; i < 4; ++i) {
        Reading(in[i], 8, 8);
        EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_velocity, out[i]) << i;
    }
    // A size the filter does not have is off.
    Block()[42] = 4;
    Reading(7, 8, 8);
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_velocity, 7);
}

TEST_F(Pirel, CutOutGivesTheSubstituteVelocityAndRestartsTheFilters) {
    // The level calibration is an offset and the site multiplier a factor: a velocity of 1 reads
    // as 2 and a level of 8 as 8.5.
    EditPgm([](TPgmSettings& s) {
        ASSERT_TRUE(s.PutPirelVelFilterSize(kPort, 3));
        ASSERT_TRUE(s.PutPirelVAvgFilterEn(kPort, 1));
        ASSERT_TRUE(s.PutPirelLevelCutoutEn(kPort, 1));
        ASSERT_TRUE(s.PutPirelLevelCutout(kPort, 2));
        ASSERT_TRUE(s.PutPirelVelSubstitute(kPort, 0.5f));
        ASSERT_TRUE(s.PutPirelLvlCal(kPort, 0.5f));
        ASSERT_TRUE(s.PutPirelSiteMultiplier(kPort, 2));
    });
    Reading(1, 8, 8);
    Reading(1, 8, 8);
    Reading(1, 8, 1.4f);  // 1.4 + 0.5 is below the cut-out
    // The substitute is used as it stands, without the multiplier of 2.
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_velocity, 0.5f);
    Reading(4, 8, 8);  // the ring starts again: passes unchanged
    // 4 x 2 = 8. Had the two earlier readings stayed in the ring, the mean would be (2 + 2 + 8) /
    // 3 = 4.
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_velocity, 8);
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_level, 8.5f);
    // A calibration reading: neither multiplier nor level calibration, but
    // the cut-out still tests the calibrated raw level.
    EditPgm([](TPgmSettings& s) { ASSERT_TRUE(s.PutPirelVAvgFilterEn(kPort, 0)); });
    // 1.6 + 0.5 = 2.1 is above the cut-out of 2, though 1.6 alone is not, so the measured velocity
    // stands.
    Reading(3, 8, 1.6f, MEASURE_CALIBRATION);
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_velocity, 3);
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_level, 8);
    // 1.4 + 0.5 = 1.9 is below the cut-out, so a calibration reading gets the substitute too.
    Reading(3, 8, 1.4f, MEASURE_CALIBRATION);
    EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_velocity, 0.5f);
}

TEST_F(Pirel, LoggedBestScaleAndBinsAreTheMeansOfTheBuffer) {
    EditPgm([](TPgmSettings& s) {
        PutChannel(s, 0, kPort, SENSOR_PIREL, PARAM_BEST_SCALE);
        PutChannel(s, 1, kPort, SENSOR_PIREL, PARAM_BINS);
        PutChannel(s, 2, kPort, SENSOR_PIREL, PARAM_VELOCITY);
    });
    // The means are (2 + 4 + 6) / 3 = 4 for the scale, (-4 - 2 + 0) / 3 = -2 for the bins and (1 +
    // 2 + 6) / 3 = 3 for the velocity.
    const struct {
        u16 scale;
        s16 bins;
        f32 velocity;
    } readings[] = {{2, -4, 1}, {4, -2, 2}, {6, 0, 6}};
    for (const auto& r : readings) {
        TRt5100Sim::PresetStruct p;
        p.bestScale = r.scale;
        p.bins = r.bins;
        p.velocity = r.velocity;
        TRt5100Sim sim(p);
        ASSERT_TRUE(Query(sim));
    }
    EXPECT_FLOAT_EQ(NowValue(0), 6);  // the latest between log times
    TTimeDate t = Now();
    // The final 1 marks a log time: the channels take the means and the buffer is emptied. No
    // query ran in between, so the last reading must not count twice; the velocity would then be
    // 15 / 4 = 3.75.
    m_sensor.ProcessRawData(MEASURE_ROUTINE, t, 1);
    EXPECT_FLOAT_EQ(NowValue(0), 4);
    EXPECT_FLOAT_EQ(NowValue(1), -2);
    EXPECT_FLOAT_EQ(NowValue(2), 3);
    EXPECT_EQ(m_sensor.GetBufCount(), 0);
}

TEST_F(Pirel, AForcedQueryStoresTheRecordWithTheFile) {
    TRt5100Sim sim({});
    ASSERT_TRUE(Query(sim, MEASURE_FORCED));
    // A forced query goes to the stored file and leaves the buffer of routine readings alone.
    EXPECT_EQ(m_sensor.GetBufCount(), 0);
    u8 rec[52];
    ASSERT_EQ(m_sensor.GetLastSensorInfo(rec, sizeof rec), 1);
    // The record needs 52 bytes, and a buffer one byte smaller is refused.
    EXPECT_EQ(m_sensor.GetLastSensorInfo(rec, 51), 0);
    EXPECT_EQ(rec[0], 1);
    EXPECT_FLOAT_EQ(TLeBytes::GetF32(rec + 2), 2.15f);
    EXPECT_EQ(rec[6], 0x10);
    EXPECT_FLOAT_EQ(TLeBytes::GetF32(rec + 16), 1.5f);
    EXPECT_EQ(TLeBytes::GetU32(rec + 28), 1u);
    EXPECT_EQ(static_cast<s16>(TLeBytes::GetU16(rec + 38)), -3);
    // The size is in registers: 1059 x 2 = 2118 bytes, the length read below.
    EXPECT_EQ(m_sensor.GetFileSize(SLAVE_PORT_RS485), 1059u);
    std::vector<u8> file(2118);
    ASSERT_TRUE(m_sensor.ReadFile(SLAVE_PORT_RS485, 0, 2118, file.data()));
    EXPECT_EQ(file[6], TFileLog::REC_PIREL);
    // The payload is the 52-byte record and 2052 bytes for the sensor's file, which is 1026
    // registers, the most the driver accepts. With the 14 bytes in front of it this makes 2118.
    EXPECT_EQ(TLeBytes::GetU16(file.data() + 8), 2104);
    EXPECT_EQ(0, std::memcmp(file.data() + 14, rec, 52));
    EXPECT_EQ(file[14 + 52 + 5], TRt5100Sim::FileByte(5));
    // 2000 + 119 = 2119 is one byte past the end, so the whole read is refused.
    EXPECT_FALSE(m_sensor.ReadFile(SLAVE_PORT_RS485, 2000, 119, file.data()));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Pirel, SensorFaultsFailTheTransferAndKeepThePreviousValues) {
    TRt5100Sim good({});
    ASSERT_TRUE(Query(good, MEASURE_FORCED));
    const f32 level = m_sensor.GetSensorInfo().m_level;
    const struct {
        const char* what;
        void (*change)(TRt5100Sim::PresetStruct&);
        MeasureTypeT type;
        // Transfers count from 0 within their table. In the get-data table 3 reads the results and
        // 4 the file; 11 is the device id check of the boot table.
        u32 failedTxfr;
    } faults[] = {
        {"file above 1026 registers", [](TRt5100Sim::PresetStruct& p) { p.fileRegisters = 1027; }, MEASURE_FORCED, 4},
        {"another device id", [](TRt5100Sim::PresetStruct& p) { p.deviceId = 17; }, MEASURE_ROUTINE, 11},
        {"a level that is no number", [](TRt5100Sim::PresetStruct& p) { p.level = NAN; }, MEASURE_ROUTINE, 3},
    };
    for (const auto& f : faults) {
        // A new preset for each row, so one fault does not carry over into the next.
        TRt5100Sim::PresetStruct p;
        f.change(p);
        p.velocity = 9;
        TRt5100Sim sim(p);
        u32 failed = 0;
        EXPECT_FALSE(Query(sim, f.type, &failed)) << f.what;
        EXPECT_EQ(failed, f.failedTxfr) << f.what;
        EXPECT_FLOAT_EQ(m_sensor.GetSensorInfo().m_level, level) << f.what;
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Pirel, TheSerialIsTakenOnlyFromACheckedReply) {
    TRt5100Sim sim({});
    ASSERT_TRUE(Query(sim));
    TRt5100Sim::PresetStruct p;
    // Differs from the first serial in every byte, so taking even part of it would show.
    p.serial = {{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    TRt5100Sim other(p);
    // Every reply to a serial read arrives short (the identity read at
    // address 0 included).
    m_bus->m_peer = [&other](const Bytes& r) {
        Bytes a = other.Answer(r);
        // Matches reads of register 0x2708 at whatever address they are sent to. The test on the
        // answer's size lets resize only shorten it, not pad a short answer with zeros.
        if (r.size() >= 4 && r[1] == 3 && r[2] == 0x27 && r[3] == 0x08 && a.size() > 6) a.resize(6);
        return a;
    };
    EXPECT_FALSE(Walk(m_sensor, true, MEASURE_ROUTINE));
    // The boot failed, so the serial of the first simulator must still be there.
    EXPECT_EQ(m_sensor.GetSerialNum()[0], 0x10);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
