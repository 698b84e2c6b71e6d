#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "DriverLinks.h"
#include "TAssertRecorder.h"
#include "TPtyPeer.h"
#include "TSignalProbe.h"
#include "TSignalStorm.h"
#include "TSysClock.h"
#include "TTempBoard.h"
#include "TTimer.h"
#include "TUartDriver.h"
#include "TWait.h"
#include "ZpkSignals.h"

namespace {

std::atomic<u8> activePort{4};
std::atomic<u8> sensorType{8};
std::atomic<u8> ignoreReply{0};
u8 ActivePort() { return activePort; }
u8 SensorType() { return sensorType; }
u8 IgnoreReply() { return ignoreReply; }

std::mutex pacingLock;
std::vector<u64> pacing;  // the short sleeps asked for
// Runs at the first pacing sleep, with one byte of the command out.
std::function<void()> onFirstPacing;

// Skips the settles (the host board's GPIO exports take none); records and
// really sleeps the byte pacing.
void Delays(u64 us) {
    if (us == 0 || us >= 100000) return;
    std::function<void()> first;
    {
        std::lock_guard<std::mutex> g(pacingLock);
        pacing.push_back(us);
        if (pacing.size() == 1) first = onFirstPacing;
    }
    if (first) first();
    const struct timespec t = {0, static_cast<long>(us) * 1000};
    nanosleep(&t, nullptr);
}

struct TSensorObject : ISensorQueries {
    u8 ActivePort() override { return ::ActivePort(); }
    u8 CurrentSensorType() override { return SensorType(); }
    u8 IgnoreResponseForCommand() override { return IgnoreReply(); }
} sensorObject;

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

class SensorBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDelayHook(&Delays);
        TAssertRecorder::Clear();
        sensorQueriesLinkG.Wire(&sensorObject);
        TUartDriver::SetReplyTimes(150, 5);
        activePort = 4;
        sensorType = 8;
        ignoreReply = 0;
        pacing.clear();
        ASSERT_TRUE(m_peer.Ok());
        m_uart = new TUartDriver();
        ASSERT_TRUE(m_uart->UartPortInit(TUartDriver::UART_PARITY_NONE, TUartDriver::UART_BAUD_19200, m_buf, sizeof(m_buf)));
    }
    void TearDown() override {
        delete m_uart;
        TSysClock::Release();
        SetDelayHook(nullptr);
        TUartDriver::SetReplyTimes(1000, 5);
    }
    std::string Line(int number) const {
        const std::string v = m_board.ReadFile("/sys/class/gpio/gpio" + std::to_string(number) + "/value");
        return v.substr(0, 1);
    }
    // Sends the command while a peer thread answers it with the given
    // chunks (after pause ms each); returns the frames published.
    size_t Exchange(const Bytes& command, const std::vector<Bytes>& reply, int pauseMs, Bytes* seen = nullptr) {
        std::copy(command.begin(), command.end(), m_buf);
        std::thread peer([&] {
            const Bytes got = m_peer.Receive(command.size(), TWait::kDueMs);
            if (seen) *seen = got;
            for (const Bytes& chunk : reply) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                m_peer.Send(chunk);
            }
        });
        const size_t before = m_probe.Count();
        m_uart->SendFrame(static_cast<u16>(command.size()));
        peer.join();
        m_probe.WaitFor(before + 1, 50);
        return m_probe.Count() - before;
    }

    TTempBoard m_board;
    TPtyPeer m_peer{m_board.Root(), TUartDriver::kPort};
    TSignalProbe m_probe{SENSOR_FRAME_SIG};
    TUartDriver* m_uart = nullptr;
    u8 m_buf[64];
};

const Bytes kRead4 = {0x01, 0x03, 0x00, 0x10, 0x00, 0x02, 0xC5, 0xCE};

TEST_F(SensorBusTest, LinesAreClaimedHighAndTheCommandIsPaced) {
    // The reply is bound to come and ends by its length: the driver waits
    // for it as long as the machine needs.
    TUartDriver::SetReplyTimes(TWait::kDueMs, 5);
    for (int line : {134, 25, 2, 40}) EXPECT_EQ(Line(line), "1") << line;

    activePort = 2;
    Bytes seen;
    std::atomic<bool> checked{false};
    std::string select0, select1, sending, receiving;
    std::copy(kRead4.begin(), kRead4.end(), m_buf);
    onFirstPacing = [&] { sending = Line(134) + Line(25); };  // seven more bytes to go
    std::thread peer([&] {
        seen = m_peer.Receive(kRead4.size(), TWait::kDueMs);
        // Once the command is out the driver turns the line round.
        TWait::Until([&] { return Line(134) + Line(25) != "10"; });
        select0 = Line(2);
        select1 = Line(40);
        receiving = Line(134) + Line(25);
        checked = true;
        m_peer.Send({0x01, 0x03, 0x04, 0x00, 0x01, 0x00, 0x02, 0x2A, 0x32});
    });
    const auto t0 = Clock::now();
    m_uart->SendFrame(static_cast<u16>(kRead4.size()));
    const auto took = Clock::now() - t0;
    peer.join();
    {
        std::lock_guard<std::mutex> g(pacingLock);
        onFirstPacing = nullptr;
    }

    EXPECT_EQ(seen, kRead4);
    EXPECT_EQ(select0 + select1, "01");  // port 2: bit 1
    EXPECT_EQ(sending, "10");
    EXPECT_EQ(receiving, "01");  // once the command is out
    {
        std::lock_guard<std::mutex> g(pacingLock);
        EXPECT_EQ(pacing, std::vector<u64>(8, 469));
    }
    // Function 3 with byte count 4: 9 bytes end the reply without a wait.
    ASSERT_TRUE(m_probe.WaitFor(1, TWait::kDueMs));
    EXPECT_EQ(m_uart->GetReceivedPacketSize(), 9);
    EXPECT_EQ(m_buf[3], 0x00);
    EXPECT_EQ(m_buf[8], 0x32);
    EXPECT_LT(took, std::chrono::milliseconds(140));
    EXPECT_GE(took, std::chrono::microseconds(8 * 469));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SensorBusTest, RepliesEndByLengthSilenceOrNothing) {
    struct Case {
        const char* what;
        u8 type;
        std::vector<Bytes> reply;
        int pauseMs;
        size_t frames;
        u16 count;
    } const cases[] = {
        {"write reply, 8 bytes in two parts", 8, {{0x01, 0x06, 0x00}, {0x10, 0x00, 0x07, 0x89, 0xCD}}, 40, 1, 8},
        {"ASCII reply ends after silence", 4, {{'$', 'V', '1'}, {'2', '\r', '\n'}}, 40, 1, 6},
        {"lone byte of a Modbus sensor is empty", 8, {{0x01}}, 5, 1, 0},
        {"lone byte of a Kir-Vuko counts", 5, {{'#'}}, 5, 1, 1},
        {"silence publishes nothing", 8, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        sensorType = c.type;
        const auto t0 = Clock::now();
        EXPECT_EQ(Exchange(kRead4, c.reply, c.pauseMs), c.frames) << c.what;
        EXPECT_EQ(m_uart->GetReceivedPacketSize(), c.count) << c.what;
        EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(600)) << c.what;
    }
}

TEST_F(SensorBusTest, SignalsNeitherEndAWaitNorLoseAByte) {
    TSignalStorm storm;
    sensorType = 4;  // ends by silence only
    Bytes seen;
    EXPECT_EQ(Exchange(kRead4, {{'$', 'A'}, {'B', '\r'}}, 60, &seen), 1u);
    EXPECT_EQ(seen, kRead4);
    EXPECT_EQ(m_uart->GetReceivedPacketSize(), 4);
    EXPECT_GT(storm.Sent(), 50u);
}

TEST_F(SensorBusTest, AsciiReplyIsCappedByTheSecondsClock) {
    // Only the seconds clock ends this reply, however slow the bytes come.
    TUartDriver::SetReplyTimes(TWait::kDueMs, 5);
    sensorType = 4;
    TSysClock::Freeze(1000000);
    std::copy(kRead4.begin(), kRead4.end(), m_buf);
    std::thread peer([&] {
        m_peer.Receive(kRead4.size(), TWait::kDueMs);
        for (int i = 0; i < 12; ++i) {
            m_peer.Send({static_cast<unsigned char>('a' + i)});
            if (i == 4) TSysClock::Advance(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    m_uart->SendFrame(static_cast<u16>(kRead4.size()));
    peer.join();
    ASSERT_TRUE(m_probe.WaitFor(1, TWait::kDueMs));
    // Bytes keep coming every 30 ms; the read ends once 5 s have passed.
    EXPECT_GE(m_uart->GetReceivedPacketSize(), 5);
    EXPECT_LE(m_uart->GetReceivedPacketSize(), 7);
}

TEST_F(SensorBusTest, SelectLinesChangeOnlyWithThePortAndSilentCommandsPublish) {
    ignoreReply = 1;
    activePort = 3;
    EXPECT_EQ(Exchange(kRead4, {}, 0), 1u);  // no reply expected: published after 10 ms
    EXPECT_EQ(Line(2) + Line(40), "11");
    // Same port again: the lines are not written (a marker survives).
    m_board.WriteFile("/sys/class/gpio/gpio2/value", "x\n");
    EXPECT_EQ(Exchange(kRead4, {}, 0), 1u);
    EXPECT_EQ(Line(2), "x");
    activePort = 0;
    EXPECT_EQ(Exchange(kRead4, {}, 0), 1u);
    EXPECT_EQ(Line(2) + Line(40), "00");
    m_uart->CfgRS485(TUartDriver::RS485_IDLE);
    EXPECT_EQ(Line(134) + Line(25), "11");
}

TEST(SensorBusUart, ExpectedReplyLengths) {
    struct Case {
        u8 function, count;
        u16 want;
    } const cases[] = {{6, 0, 8}, {16, 9, 8}, {3, 4, 9}, {3, 250, 255}, {4, 4, 255}, {0x83, 2, 255}};
    for (const Case& c : cases) EXPECT_EQ(TUartDriver::SerialDataLengthToRead(c.function, c.count), c.want);
}

}  // namespace
