/*
 * Walks the identification table of a TSmartSensor through the real UART driver and a pty, with a
 * simulator thread answering at the far end. The test thread sends each step through
 * TTransferLoop, while the other thread collects bytes, cuts them into whole requests and sends
 * the answers back. The two share the simulator, guarded by m_simLock, and the stop flag. The
 * links and the driver are wired before the thread starts, and the thread is joined before they
 * go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "DriverLinks.h"
#include "TPtyPeer.h"
#include "TSensorFixture.h"
#include "TSmartSensor.h"
#include "TSmartSensorSim.h"
#include "TTransferLoop.h"
#include "TUartDriver.h"

namespace {

using Bytes = std::vector<u8>;

// As the sensor object answers the UART for the driver it walks on port 2.
struct TSensorObject : ISensorQueries {
    TSmartSensor* walking = nullptr;
    u8 ActivePort() override { return 1; }
    u8 CurrentSensorType() override { return SENSOR_PIREL; }
    u8 IgnoreResponseForCommand() override {
        const u8 id = walking != nullptr ? walking->GetCommandTransferID() : 0;
        // Ids 1, 3 and 4 report their response as ignored; with no sensor set the id counts as 0,
        // which does not.
        return id == 1 || id == 3 || id == 4 ? 1 : 0;
    }
} sensorObject;

class SmartSensorPty : public TSensorFixture {
protected:
    void SetUp() override {
        TSensorFixture::SetUp();
        ASSERT_TRUE(m_peer.Ok());
        sensorObject.walking = &m_sensor;
        sensorQueriesLinkG.Wire(&sensorObject);
        TUartDriver::SetReplyTimes(1000, 5);  // the unit's waits: a busy machine answers late
        m_uart.reset(new TUartDriver());
        TSensor::SetBusDrivers(m_uart.get(), nullptr);
        // The simulator answers each request as it is complete.
        m_thread = std::thread([this] {
            Bytes stream;
            while (!m_stop) {
                const Bytes got = m_peer.Receive(TSensor::kMsgBufSize, 5);
                stream.insert(stream.end(), got.begin(), got.end());
                // One read may end inside a request or hold several, so bytes stay in stream until
                // RequestLength gives a nonzero length, and what is left over waits for the next
                // read.
                for (size_t n; (n = TSmartSensorSim::RequestLength(stream)) != 0;) {
                    const Bytes frame(stream.begin(), stream.begin() + n);
                    stream.erase(stream.begin(), stream.begin() + n);
                    Bytes reply;
                    {
                        std::lock_guard<std::mutex> g(m_simLock);
                        reply = m_sim.Answer(frame);
                    }
                    if (!reply.empty()) m_peer.Send(reply);
                }
            }
        });
    }
    void TearDown() override {
        m_stop = true;
        // The flag must be set first, or the thread's loop and this join would never end.
        m_thread.join();
        TSensor::SetBusDrivers(nullptr, nullptr);
        m_uart.reset();
        sensorQueriesLinkG.WireStandIn();
        sensorObject.walking = nullptr;
        TUartDriver::SetReplyTimes(1000, 5);
        TSensorFixture::TearDown();
    }

    TPtyPeer m_peer{m_board.Root(), TUartDriver::kPort};
    // Starts at address 42, and the walk must move it to 100; firmware 205 is read back as 2.05.
    TSmartSensorSim m_sim{17, 9, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, 205, 42};
    std::mutex m_simLock;
    std::unique_ptr<TUartDriver> m_uart;
    TSmartSensor m_sensor;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(SmartSensorPty, TheRealUartIdentifiesASimulatedSensor) {
    m_sensor.Init(SENSOR_PORT_2);
    m_sensor.TurnOnSensor(SENSOR_PORT_2, 1);
    ASSERT_TRUE(m_uart->IsOpen());
    EXPECT_EQ(m_uart->GetBaudRate(), 19200u);
    std::vector<u8> results;
    const bool done = TTransferLoop::Run(
        m_sensor, *m_uart,
        [this](char reset, u32* state) { return m_sensor.SendBootCmds(reset, state, MEASURE_ROUTINE); }, &results);
    EXPECT_TRUE(done);
    EXPECT_EQ(m_sensor.GetDeviceId(), 17);
    EXPECT_EQ(m_sensor.GetMfgId(), 9);
    EXPECT_FLOAT_EQ(m_sensor.GetFwVersion(), 2.05f);
    // The simulator thread runs until TearDown, so its state is read under the lock.
    std::lock_guard<std::mutex> g(m_simLock);
    EXPECT_EQ(m_sim.Faults(), std::vector<std::string>());
    EXPECT_EQ(m_sim.Requests().size(), 14u);
    EXPECT_EQ(m_sim.Address(), 100);
    EXPECT_EQ(results, std::vector<u8>(14, TSensor::DECODE_DONE));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

}  // namespace
