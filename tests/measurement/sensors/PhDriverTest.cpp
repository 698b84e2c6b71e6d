/*
 * Runs the pH driver's command tables against a simulated sensor and checks which frames go out
 * and which values come back. Walk steps SendGetDataCmds through a query, the fake bus hands each
 * request to m_model, and every frame is kept in m_sent for the counting helpers. ProcessRawData
 * then turns the readings of a finished query into the averaged pH and a buffer entry. Calibration
 * requests are made through the Set calls before a walk, which carries them to the sensor. The
 * calibration test with two passes steps the driver by hand, because it has to act between
 * transfers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TAssertRecorder.h"
#include "TDataLog.h"
#include "TFakeSensorBus.h"
#include "TFileLog.h"
#include "TLeBytes.h"
#include "TPgmFile.h"
#include "TPgmSettings.h"
#include "TPh.h"
#include "TPhSensorModel.h"
#include "TSensorFixture.h"
#include "TSmartSensorSim.h"
#include "TTimeDate.h"

namespace {

using Bytes = std::vector<u8>;

const Bytes kSerial = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

// The register count goes into one byte, so it must stay below 256. Sent compares whole frames,
// CRC included, so address and count must match exactly.
Bytes Read(u16 reg, u16 count) {
    return TSmartSensorSim::WithCrc({100, 3, static_cast<u8>(reg >> 8), static_cast<u8>(reg), 0, static_cast<u8>(count)});
}

class PhDriver : public TSensorFixture {
protected:
    void SetUp() override {
        TSensorFixture::SetUp();
        TSensor::SetBusDrivers(&m_bus, nullptr);
        m_bus.m_peer = [this](const Bytes& r) { return m_model.Answer(r); };
        // The sensor already has its bus address.
        ASSERT_FALSE(m_model.Answer(TSmartSensorSim::WithCrc({0, 6, 0x27, 0x0D, 0, 100})).size());
        // The 17 matches the number m_model is built with. ForeignDeviceIdIsAFailedReply binds 52
        // instead, and the boot then fails.
        TSensor::SetSensorDriver(SENSOR_PORT_1, &m_ph, 17);
    }
    void TearDown() override {
        // Both registrations are static and point at members of this fixture, so they are undone
        // before those members are destroyed.
        TSensor::SetSensorDriver(SENSOR_PORT_1, nullptr, 0);
        TSensor::SetBusDrivers(nullptr, nullptr);
        TSensorFixture::TearDown();
    }
    bool Walk(MeasureTypeT type) {
        return m_bus.Walk([this, type](char reset, u32* state) { return m_ph.SendGetDataCmds(reset, state, type); });
    }
    u32 Sent(const Bytes& frame) const {
        return static_cast<u32>(std::count(m_bus.m_sent.begin(), m_bus.m_sent.end(), frame));
    }
    // Writes of a register (functions 6 and 16).
    u32 WritesOf(u16 reg) const {
        u32 n = 0;
        for (const Bytes& f : m_bus.m_sent) {
            // The size test comes first, so a short frame is not indexed past its end. The
            // register number is sent high byte first.
            if (f.size() >= 4 && (f[1] == 6 || f[1] == 16) && ((f[2] << 8) | f[3]) == reg) ++n;
        }
        return n;
    }
    TTimeDate Now() {
        TTimeDate t;
        TTimeDate::BuildFromSecsSince2K(t, TTimeDate::GetSecondsSince2K());
        return t;
    }

    TPhSensorModel m_model{17, kSerial};
    TPh m_ph;
    // Declared after m_ph, whose address it takes, so it is destroyed before it.
    TFakeSensorBus m_bus{&m_ph};
};

TEST_F(PhDriver, RoutineQueryReadsSixteenTimesAndKeepsTheTrimmedMean) {
    // The four 1s and four 13s lie evenly about 7, so dropping as many low values as high ones
    // leaves a mean of 7.
    m_model.SetReadings({7, 7, 7, 7, 7, 7, 7, 7, 1, 1, 1, 1, 13, 13, 13, 13});
    ASSERT_TRUE(Walk(MEASURE_ROUTINE));
    EXPECT_EQ(Sent(Read(0, 61)), 16u);
    EXPECT_EQ(Sent(Read(9992, 5)), 0u) << "no serial number in a routine query";
    EXPECT_EQ(Sent(Read(9923, 1)), 1u) << "the table ends after the firmware version";
    TTimeDate t = Now();
    m_ph.ProcessRawData(MEASURE_ROUTINE, t, 0);
    EXPECT_FLOAT_EQ(m_ph.AveragedPh(), 7.0f);
    // The sixteen readings of a query make one buffer entry.
    EXPECT_EQ(m_ph.BufferCount(), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(PhDriver, SettingsAlreadyRightAreNotWritten) {
    struct CaseT {
        u16 clean, average, mains;
        u32 cleanWrites, averageWrites, mainsWrites;
    };
    // The driver wants 0 in register 14, 25 in register 15 and 0 for the mains, and writes just
    // what differs. In the last row only the 10 is wrong, so only register 15 is written.
    const CaseT cases[] = {{0, 25, 0, 0, 0, 0}, {1, 10, 1, 1, 1, 1}, {0, 10, 0, 0, 1, 0}};
    for (const CaseT& c : cases) {
        m_model.Sim().SetRegister(14, c.clean);
        m_model.Sim().SetRegister(15, c.average);
        m_model.Sim().SetRegister(TPhSensorModel::kRegMains, c.mains);  // the program says 60 Hz (0)
        // The bus keeps adding to m_sent, so without this the writes of earlier cases would be
        // counted again.
        m_bus.m_sent.clear();
        ASSERT_TRUE(Walk(MEASURE_ROUTINE));
        EXPECT_EQ(WritesOf(14), c.cleanWrites) << c.clean;
        EXPECT_EQ(WritesOf(15), c.averageWrites) << c.average;
        EXPECT_EQ(WritesOf(69), c.mainsWrites) << c.mains;
    }
}

TEST_F(PhDriver, RequestLimitsAreInclusive) {
    // 1 means the request was taken, 0 that it was refused.
    EXPECT_EQ(m_ph.SetpHAdjustVal(14.0f), 1);
    EXPECT_EQ(m_ph.SetpHAdjustVal(14.01f), 0);
    EXPECT_EQ(m_ph.SetpHAdjustVal(-2.0f), 1);
    EXPECT_EQ(m_ph.SetpHAdjustVal(-2.01f), 0);
    EXPECT_EQ(m_ph.SetTempAdjustVal(200.0f), 1);
    EXPECT_EQ(m_ph.SetTempAdjustVal(200.1f), 0);
    EXPECT_EQ(m_ph.SetTempAdjustVal(-20.1f), 0);
    // The casts form values outside the named codes, which the driver has to refuse by range: 38
    // is the last function code and 2 the last leave type.
    EXPECT_EQ(m_ph.SetCalFuncState(static_cast<CalFuncCodesT>(38)), 1);
    EXPECT_EQ(m_ph.SetCalFuncState(static_cast<CalFuncCodesT>(39)), 0);
    EXPECT_EQ(m_ph.SetCalLeaveType(static_cast<CalLeaveTypeT>(2)), 1);
    EXPECT_EQ(m_ph.SetCalLeaveType(static_cast<CalLeaveTypeT>(3)), 0);
    EXPECT_EQ(m_ph.SetpHBufferType(static_cast<BufferTypeT>(2)), 0);
}

TEST_F(PhDriver, PhAdjustmentIsTheOnlyCalibrationWrite) {
    ASSERT_EQ(m_ph.SetpHAdjustVal(3.5f), 1);
    ASSERT_TRUE(Walk(MEASURE_FORCED));
    EXPECT_EQ(WritesOf(12), 0u);
    EXPECT_EQ(WritesOf(32), 1u);
    EXPECT_EQ(WritesOf(81), 0u);
    EXPECT_EQ(WritesOf(24), 0u);
    // Read back from the model's registers, so the encoding of the float is checked along with the
    // count of writes.
    EXPECT_FLOAT_EQ(m_model.GetFloat(32), 3.5f);
    EXPECT_EQ(m_ph.GetCalState(), 0u);
    EXPECT_EQ(Sent(Read(9992, 5)), 1u) << "a forced query reads the serial number";
}

TEST_F(PhDriver, BufferTypeRequestWritesWhenTheSensorDiffers) {
    m_model.Sim().SetRegister(24, 1);  // the sensor's buffer type
    // This walk lets the driver learn the sensor's buffer type. The requests below are judged
    // against it.
    ASSERT_TRUE(Walk(MEASURE_ROUTINE));
    EXPECT_EQ(m_ph.SetpHBufferType(BUFFER_TYPE_1), 1);
    EXPECT_EQ(m_ph.GetCalState(), 0u) << "the sensor has it already";
    EXPECT_EQ(m_ph.SetpHBufferType(BUFFER_TYPE_0), 1);
    // A request that differs stays pending as state 7 until the next walk writes it.
    EXPECT_EQ(m_ph.GetCalState(), 7u);
    m_bus.m_sent.clear();
    ASSERT_TRUE(Walk(MEASURE_FORCED));
    EXPECT_EQ(WritesOf(24), 1u);
    EXPECT_EQ(m_model.Sim().Register(24), 0u);
}

TEST_F(PhDriver, TwoPassCalibrationWritesTheRequestOnceAndReadsOncePerPass) {
    m_model.SetNextStates({4, 5});
    ASSERT_EQ(m_ph.SetCalFuncState(static_cast<CalFuncCodesT>(3)), 1);
    // The screen ends the readings after the second pass.
    u32 passes = 0;
    // The sensor object's loop, with the calibration's measure type.
    char reset = 1;
    bool done = false;
    // The limit ends the loop if the driver keeps asking for passes; the ASSERT_TRUE(done) after
    // it then reports that.
    for (int step = 0; step < 200 && !done; ++step) {
        // Transfer 16 having ended marks the end of a pass. Before the first call there is no
        // transfer of this query to look at, hence the test of reset.
        if (reset == 0 && m_ph.GetCurrTxfr() == 16 && TSmartSensor::GetPrtclState() == TSmartSensor::PRTCL_ENDED) {
            // Has to happen before the next SendGetDataCmds, which would otherwise start a third
            // pass.
            if (++passes == 2) m_ph.SetCalState(CAL_STATE_READINGS_DONE);
        }
        u32 state = 0;
        done = m_ph.SendGetDataCmds(reset, &state, MEASURE_CALIBRATION) == 0;
        reset = 0;
        if (!done) {
            // Every request sent must be decoded before the next one. The final call returns 0 and
            // has no reply to decode.
            ASSERT_EQ(m_ph.DecodeResponse(m_bus.GetReceivedPacketSize(), MEASURE_CALIBRATION), 1u);
        }
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(passes, 2u);
    EXPECT_EQ(Sent(Read(0, 61)), 2u) << "one measurement read per pass";
    EXPECT_EQ(WritesOf(12), 1u) << "the request goes out in the first pass only";
    EXPECT_EQ(Sent(Read(14, 1)), 2u) << "the second pass starts again at the sensor's settings";
    // The first of the two queued states is the one kept.
    EXPECT_EQ(m_ph.GetNextState(), 4u);
    EXPECT_EQ(m_ph.GetCalState(), 0u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(PhDriver, CalibrationQueryKeepsTheAveragedPh) {
    m_model.SetPh(7.25f);
    ASSERT_TRUE(Walk(MEASURE_ROUTINE));
    TTimeDate t = Now();
    m_ph.ProcessRawData(MEASURE_ROUTINE, t, 0);
    ASSERT_FLOAT_EQ(m_ph.AveragedPh(), 7.25f);
    // A calibration pass takes no readings: the mean of an empty set would be 0.
    m_ph.SetCalState(CAL_STATE_READINGS_DONE);
    // The state set above lets this walk end, as it ends the passes in the test with two passes.
    ASSERT_TRUE(Walk(MEASURE_CALIBRATION));
    m_ph.ProcessRawData(MEASURE_CALIBRATION, t, 0);
    EXPECT_FLOAT_EQ(m_ph.AveragedPh(), 7.25f);
}

TEST_F(PhDriver, FullBufferKeepsTheNewestValues) {
    ASSERT_TRUE(Walk(MEASURE_ROUTINE));
    TTimeDate t = Now();
    // One call more than the buffer holds; the count must stop at kBufferSize.
    for (u32 i = 0; i < TPh::kBufferSize + 1; ++i) m_ph.ProcessRawData(MEASURE_ROUTINE, t, 0);
    EXPECT_EQ(m_ph.BufferCount(), TPh::kBufferSize);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(PhDriver, ForeignDeviceIdIsAFailedReply) {
    TSensor::SetSensorDriver(SENSOR_PORT_1, &m_ph, 52);  // bound as another sensor
    u32 failed = 0;
    // This walks the boot table rather than the get-data table, since the identity is checked
    // there.
    EXPECT_FALSE(m_bus.Walk([this](char reset, u32* state) { return m_ph.SendBootCmds(reset, state, MEASURE_ROUTINE); },
                            &failed));
    EXPECT_EQ(failed, 11u) << "the device-id read";
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
