#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "ProcessFlags.h"
#include "TAssertRecorder.h"
#include "DriverLinks.h"
#include "TPtyPeer.h"
#include "TSignalProbe.h"
#include "TSignalStorm.h"
#include "TTempBoard.h"
#include "TTimer.h"
#include "TWait.h"
#include "ZpkSignals.h"
#include "rs485Slave.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::atomic<u8> parity{0};
std::atomic<u32> baud{19200};
u8 Addr() { return 1; }
u8 Parity() { return parity; }
u32 Baud() { return baud; }
struct TLine : ISlaveLinkSettings {
    u8 GetModbusAddr() override { return Addr(); }
    u8 GetRS485Parity() override { return Parity(); }
    u32 GetRS485Baud() override { return Baud(); }
} line;

void NoSettle(u64 us) {
    if (us >= 100000) return;
    const struct timespec t = {0, static_cast<long>(us) * 1000};
    nanosleep(&t, nullptr);
}

bool ThreadNamed(const char* name) {
    DIR* d = opendir("/proc/self/task");
    if (d == nullptr) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string n;
        if (std::getline(comm, n) && n == name) found = true;
    }
    closedir(d);
    return found;
}

class SlavePortTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDelayHook(&NoSettle);
        TAssertRecorder::Clear();
        parity = 0;
        baud = 19200;
        slaveLinkSettingsLinkG.Wire(&line);
        ASSERT_TRUE(m_peer.Ok());
        m_port = new rs485Slave();
        ASSERT_TRUE(m_port->PortInit(0, 19200, m_frame, true));
    }
    void TearDown() override {
        m_probe.OnRecord(nullptr);
        delete m_port;
        WireDriverStandIns();
        SetDelayHook(nullptr);
        DEBUG_MODE = 0;
    }
    Bytes Frame() const { return Bytes(m_frame, m_frame + m_port->GetReceivedPacketSize()); }
    // Waits for the n-th frame signal and returns that frame.
    Bytes NextFrame(size_t n, int ms = TWait::kDueMs) {
        if (!m_probe.WaitFor(n, ms)) return Bytes();
        return Frame();
    }

    TTempBoard m_board;
    TPtyPeer m_peer{m_board.Root(), rs485Slave::kPort};
    TSignalProbe m_probe{SLAVE_FRAME_SIG};
    rs485Slave* m_port = nullptr;
    u8 m_frame[rs485Slave::kFrameBufferSize];
};

const Bytes kRequest = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};

TEST_F(SlavePortTest, OneFramePerRequestSplitByTheGap) {
    EXPECT_TRUE(ThreadNamed("rs485-slave"));
    EXPECT_EQ(m_board.ReadFile("/sys/class/gpio/gpio47/value").substr(0, 1), "0");  // receiving
    EXPECT_EQ(m_board.ReadFile("/sys/class/gpio/gpio50/value").substr(0, 1), "1");

    m_peer.Send(kRequest);
    EXPECT_EQ(NextFrame(1), kRequest);

    // A 50 ms pause inside a frame keeps it whole.
    m_peer.Send(Bytes(kRequest.begin(), kRequest.begin() + 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_peer.Send(Bytes(kRequest.begin() + 3, kRequest.end()));
    EXPECT_EQ(NextFrame(2), kRequest);

    // 150 ms of silence ends a frame: two frames.
    std::vector<Bytes> frames;
    m_probe.OnRecord([&](const TSignalProbe::Rec&) { frames.push_back(Frame()); });
    const Bytes a = {0x01, 0x06, 0x00}, b = {0x01, 0x10, 0x00, 0x01, 0x02};
    m_peer.Send(a);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    m_peer.Send(b);
    ASSERT_TRUE(m_probe.WaitFor(4, TWait::kDueMs));
    m_probe.OnRecord(nullptr);
    EXPECT_EQ(frames, (std::vector<Bytes>{a, b}));

    // Another unit's frame is dropped whole, even a part that starts with a
    // broadcast address; a broadcast frame is published.
    m_peer.Send({0x07, 0x03, 0x00, 0x00, 0x00, 0x01});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    m_peer.Send({0x00, 0x01, 0x02});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(m_probe.Count(), 4u);
    const Bytes broadcast = {0x00, 0x06, 0x00, 0x01, 0x00, 0x03, 0x98, 0x1A};
    m_peer.Send(broadcast);
    EXPECT_EQ(NextFrame(5), broadcast);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(m_probe.Count(), 5u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SlavePortTest, SignalsNeitherEndNorSplitAFrame) {
    TSignalStorm storm;
    m_peer.Send(Bytes(kRequest.begin(), kRequest.begin() + 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    m_peer.Send(Bytes(kRequest.begin() + 2, kRequest.end()));
    EXPECT_EQ(NextFrame(1), kRequest);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(m_probe.Count(), 1u);
    EXPECT_GT(storm.Sent(), 50u);
    for (const auto& a : TAssertRecorder::All()) ADD_FAILURE() << a.module << " " << a.line;
}

TEST_F(SlavePortTest, OversizeFrameIsDropped) {
    Bytes big(rs485Slave::kFrameBufferSize + 20, 0x55);
    big[0] = 0x01;
    m_peer.Send(big);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    m_peer.Send(kRequest);
    EXPECT_EQ(NextFrame(1), kRequest);
}

TEST_F(SlavePortTest, LineSettingsAndTheEventChannel) {
    struct Case {
        u8 parity;
        u32 baud;
        u16 bits;
        u32 wantBaud, charUs;
    } const cases[] = {{0, 4800, 9, 115200, 78},   {1, 115200, 10, 115200, 86}, {1, 115200, 10, 115200, 86},
                       {2, 19200, 10, 19200, 520}, {2, 19200, 10, 19200, 520},  {0, 9600, 9, 9600, 937},
                       {0, 57600, 9, 57600, 156}};
    // The same settings again, re-applied and reopened, are no failure
    // either (the port here keeps no parity bits).
    for (const Case& c : cases) {
        parity = c.parity;
        baud = c.baud;
        // Applied by the reader thread itself; reopening on every other case.
        m_port->SendSignalReadThread(c.baud == 19200 || c.baud == 57600);
        TWait::Until([&] { return m_port->GetBaudRate() == c.wantBaud && m_port->GetBitsPerChar() == c.bits; });
        EXPECT_EQ(m_port->GetBaudRate(), c.wantBaud) << c.baud;
        EXPECT_EQ(m_port->GetBitsPerChar(), c.bits) << c.baud;
        EXPECT_EQ(m_port->GetCharTimeUs(), c.charUs) << c.baud;
    }
    // The port still reads after the changes (once the reader is back in
    // its wait: a command still running would discard the request).
    TWait::Until([] { return TWait::ThreadSleepsInSelect("rs485-slave"); });
    m_peer.Send(kRequest);
    EXPECT_EQ(NextFrame(1), kRequest);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// Commands posted while the reader is busy with a frame are all carried out
// once it is back, in the order posted.
TEST_F(SlavePortTest, CommandsPostedTogetherAreAllCarriedOut) {
    struct Case {
        bool firstReopens;  // the first command: reopen (else re-apply)
        u8 parity;          // set between the two commands
        u32 baud;           // set before the first
    } const cases[] = {{false, 1, 9600}, {true, 2, 57600}, {false, 0, 38400}, {true, 0, 9600}};
    size_t frames = 0;
    for (const Case& c : cases) {
        // The reader's read mode shows on the line: first byte of a frame, or
        // the rest of one.
        const auto readMode = [&](cc_t vmin, cc_t vtime) {
            termios t{};
            return tcgetattr(m_peer.Master(), &t) == 0 && t.c_cc[VMIN] == vmin && t.c_cc[VTIME] == vtime;
        };
        // Back in its wait with the last case's commands done: one still
        // running would discard the byte below with the pending input.
        TWait::Until([&] { return readMode(1, 0) && TWait::ThreadSleepsInSelect("rs485-slave"); });
        m_peer.Send({0x01});
        TWait::Until([&] { return readMode(0, 1); });  // now it waits for the rest of a frame
        baud = c.baud;
        m_port->SendSignalReadThread(c.firstReopens);
        parity = c.parity;
        m_port->SendSignalReadThread(false);
        ASSERT_TRUE(m_probe.WaitFor(++frames, TWait::kDueMs));
        const u16 bits = c.parity != 0 ? 10 : 9;
        TWait::Until([&] { return m_port->GetBaudRate() == c.baud && m_port->GetBitsPerChar() == bits; });
        EXPECT_EQ(m_port->GetBaudRate(), c.baud) << c.baud;
        EXPECT_EQ(m_port->GetBitsPerChar(), bits) << c.baud;
    }
    TWait::Until([] { return TWait::ThreadSleepsInSelect("rs485-slave"); });
    m_peer.Send(kRequest);
    EXPECT_EQ(NextFrame(++frames), kRequest);
    for (const auto& a : TAssertRecorder::All()) ADD_FAILURE() << a.module << " " << a.line;
}

// A reopen that fails leaves the reader waiting for the next command, which
// brings the port back once it can be opened again.
TEST_F(SlavePortTest, FailedReopenWaitsForTheNextCommand) {
    const std::string link = m_board.Path(rs485Slave::kPort);
    ASSERT_EQ(unlink(link.c_str()), 0);
    m_port->SendSignalReadThread(true);
    TWait::Until([] { return TAssertRecorder::Count() != 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TAssertRecorder::Count(), 1u);
    EXPECT_TRUE(TAssertRecorder::Has("'rs485Slave'"));

    ASSERT_EQ(symlink(m_peer.SlaveName().c_str(), link.c_str()), 0);
    TAssertRecorder::Clear();
    // Opening discards pending input: the request goes once the reader has
    // applied the settings (a rate of its own, to see that) and waits again.
    baud = 9600;
    m_port->SendSignalReadThread(true);
    TWait::Until([&] { return m_port->GetBaudRate() == 9600 && TWait::ThreadSleepsInSelect("rs485-slave"); });
    m_peer.Send(kRequest);
    EXPECT_EQ(NextFrame(1), kRequest);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(SlavePortTest, RepliesAreWrittenAndNeverEchoed) {
    const Bytes reply = {0x01, 0x03, 0x04, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00};
    std::fill(m_frame, m_frame + sizeof(m_frame), 0xEE);  // not what is sent
    for (const u8 debug : {0, 1}) {
        DEBUG_MODE = debug;
        ::testing::internal::CaptureStdout();
        m_port->SendFrame(reply.data(), static_cast<u16>(reply.size()));
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(m_peer.Receive(reply.size(), TWait::kDueMs), reply);
        // Debug mode shows the length only: replies carry settings files.
        EXPECT_EQ(out, debug ? "TXD Bytes #\t9\n" : "");
        EXPECT_EQ(m_board.ReadFile("/sys/class/gpio/gpio47/value").substr(0, 1), "0");
    }
}

// A clock that moves only when the sender sleeps. Before it moves, it takes
// in every byte that the sender must have written by then, so each byte the
// peer receives carries the time at which it was written.
struct TPacedClock {
    static std::atomic<u64> now;
    static u64 start, charUs, lateSlot, lateUs;
    static size_t n;
    static TPtyPeer* peer;
    static Bytes got;
    static std::vector<u64> stamps;

    static u64 Now() { return now; }
    static void Take(size_t upTo) {
        if (got.size() >= upTo) return;
        const Bytes more = peer->Receive(upTo - got.size(), 2000);
        got.insert(got.end(), more.begin(), more.end());
        stamps.resize(got.size(), now - start);
    }
    static void Sleep(u64 us) {
        const u64 deadline = now + us;
        Take(std::min<u64>(n, (deadline - start) / charUs));
        // The sleep to one slot wakes late, as after a busy moment.
        now = deadline + (deadline - start == lateSlot * charUs ? lateUs : 0);
    }
};
std::atomic<u64> TPacedClock::now{0};
u64 TPacedClock::start, TPacedClock::charUs, TPacedClock::lateSlot, TPacedClock::lateUs;
size_t TPacedClock::n;
TPtyPeer* TPacedClock::peer;
Bytes TPacedClock::got;
std::vector<u64> TPacedClock::stamps;

// Byte i goes out at the i-th character time from the first, never earlier;
// a late wake-up delays only the bytes up to the next slot it has not yet
// passed, and the line turns back a whole character time after the last.
TEST_F(SlavePortTest, ReplyBytesKeepTheirSlotsFromTheFirst) {
    struct Case {
        u64 lateSlot, lateUs;
    } const cases[] = {{0, 0}, {3, 1200}, {8, 1000}, {5, 100}};
    Bytes reply(9);
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<unsigned char>(0x40 + i);
    const u64 ct = m_port->GetCharTimeUs();  // 468 us at 19200 baud
    for (const Case& c : cases) {
        TPacedClock::now = TPacedClock::start = 5000000;
        TPacedClock::charUs = ct;
        TPacedClock::lateSlot = c.lateSlot;
        TPacedClock::lateUs = c.lateUs;
        TPacedClock::n = reply.size();
        TPacedClock::peer = &m_peer;
        TPacedClock::got.clear();
        TPacedClock::stamps.clear();
        SetClockHook(&TPacedClock::Now);
        SetDelayHook(&TPacedClock::Sleep);
        m_port->SendFrame(reply.data(), static_cast<u16>(reply.size()));
        TPacedClock::Take(reply.size());
        const u64 end = TPacedClock::now - TPacedClock::start;
        SetClockHook(nullptr);
        SetDelayHook(&NoSettle);

        EXPECT_EQ(TPacedClock::got, reply) << c.lateSlot;
        ASSERT_EQ(TPacedClock::stamps.size(), reply.size());
        for (size_t i = 0; i < reply.size(); ++i) {
            const u64 late = c.lateSlot != 0 && i >= c.lateSlot ? c.lateSlot * ct + c.lateUs : 0;
            EXPECT_EQ(TPacedClock::stamps[i], std::max<u64>(i * ct, late)) << c.lateSlot << " byte " << i;
        }
        EXPECT_EQ(end, std::max<u64>(reply.size() * ct, TPacedClock::stamps.back() + ct)) << c.lateSlot;
    }
}

// A frame that arrives while a reply goes out is taken in whole and leaves
// the reply untouched.
TEST_F(SlavePortTest, FrameArrivingDuringASendKeepsTheReplyWhole) {
    Bytes reply(200);  // about 94 ms at 19200 baud
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<unsigned char>(i);
    std::vector<Bytes> frames;
    m_probe.OnRecord([&](const TSignalProbe::Rec&) { frames.push_back(Frame()); });
    std::thread master([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_peer.Send(kRequest);
    });
    m_port->SendFrame(reply.data(), static_cast<u16>(reply.size()));
    master.join();
    EXPECT_EQ(m_peer.Receive(reply.size(), TWait::kDueMs), reply);
    ASSERT_TRUE(m_probe.WaitFor(1, TWait::kDueMs));
    m_probe.OnRecord(nullptr);
    EXPECT_EQ(frames, std::vector<Bytes>{kRequest});
}

// A Modbus master program on a terminal of its own, bridged to the port's
// peer as the board tool bridges it.
TEST_F(SlavePortTest, RealMasterRequestIsOneFrame) {
    if (access("/usr/bin/mbpoll", X_OK) != 0) GTEST_SKIP() << "mbpoll is not installed";
    int master = -1, slave = -1;
    char name[256];
    struct termios raw;
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &slave, name, &raw, nullptr), 0);
    std::atomic<bool> stop{false};
    std::thread bridge([&] {
        while (!stop) {
            struct pollfd p[2] = {{master, POLLIN, 0}, {m_peer.Master(), POLLIN, 0}};
            if (poll(p, 2, 20) <= 0) continue;
            unsigned char buf[512];
            if (p[0].revents & POLLIN) {
                const ssize_t n = read(master, buf, sizeof(buf));
                if (n > 0) m_peer.Send(Bytes(buf, buf + n));
            }
            if (p[1].revents & POLLIN) {
                const ssize_t n = read(m_peer.Master(), buf, sizeof(buf));
                if (n > 0) (void)!write(master, buf, static_cast<size_t>(n));
            }
        }
    });
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl("/usr/bin/mbpoll", "mbpoll", "-m", "rtu", "-a", "1", "-b", "19200", "-P", "none", "-t", "4", "-r",
              "1", "-c", "2", "-1", "-o", "0.3", name, static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    const Bytes got = NextFrame(1);
    int status = 0;
    waitpid(pid, &status, 0);  // it gives up waiting for the answer
    stop = true;
    bridge.join();
    close(master);
    close(slave);
    EXPECT_EQ(got, kRequest);
    EXPECT_EQ(m_probe.Count(), 1u);
}

}  // namespace
