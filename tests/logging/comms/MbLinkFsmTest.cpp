// The RS-485 slave object and the USB device-link object on pseudo-terminals
// that stand for their ports, with the real link drivers and framework.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Crc.h"
#include "TAssertRecorder.h"
#include "DriverLinks.h"
#include "TEvt.h"
#include "ConfigLinks.h"
#include "TGenSettings.h"
#include "TMbSlaveServer.h"
#include "TSerialFsm.h"
#include "TSettled.h"
#include "TTempBoard.h"
#include "TTimer.h"
#include "TUSBFsm.h"
#include "TWait.h"
#include "UtilLinks.h"
#include "ZpkSignals.h"
#include "qpcpp.h"
#include "rs485Slave.h"

namespace {

typedef std::vector<u8> Bytes;

Bytes WithCrc(Bytes frame) {
    const u16 crc = Crc(0xFFFF, frame.data(), static_cast<u32>(frame.size()));
    frame.push_back(static_cast<u8>(crc >> 8));
    frame.push_back(static_cast<u8>(crc));
    return frame;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void NoCharDelay(u64) {}

// The general settings as the program's bring-up wires them for the links.
struct TSettingsLine : ISlaveLinkSettings {
    u8 GetModbusAddr() override { return genSettingsG.GetModbusAddr(); }
    u8 GetRS485Parity() override { return genSettingsG.GetRS485Parity(); }
    u32 GetRS485Baud() override { return genSettingsG.GetRS485Baud(); }
} settingsLine;

// The system object's count of reboot acknowledgements.
struct TAckCount : IRebootCounter {
    void IncrementRebootCounter() override { ++count; }
    u32 RebootCount() const { return count.load(); }
    std::atomic<u32> count{0};
} acks;

// A reply that must not come is waited for this long.
constexpr int kQuietMs = 400;
constexpr int kDueMs = TWait::kDueMs;
bool WaitUntil(const std::function<bool()>& done) { return TWait::Until(done); }

// One end of a pseudo-terminal pair is the unit's port; the test is the
// master on the other.
class TPtyLink {
public:
    TPtyLink(const std::string& root, const char* unitPath) {
        char name[128];
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return;
        m_slaveName = name;
        std::filesystem::create_directories(root + "/dev");
        std::filesystem::remove(root + unitPath);
        std::filesystem::create_symlink(m_slaveName, root + unitPath);
    }
    ~TPtyLink() {
        if (m_master >= 0) close(m_master);
        if (m_slave >= 0) close(m_slave);
    }
    // One write, as a master on a USB link does.
    void Send(const Bytes& b) { ASSERT_EQ(write(m_master, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    // What arrives until at least `due` bytes are in (waiting as long as the
    // machine needs), then until the line stays quiet for quietMs (60 ms
    // once bytes came).
    Bytes Receive(size_t due = 0, int quietMs = kQuietMs) {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDueMs);
        for (;;) {
            int waitMs = got.empty() ? quietMs : 60;
            if (got.size() < due) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                if (left.count() <= 0) return got;
                waitMs = static_cast<int>(left.count());
            }
            pollfd p = {m_master, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0) return got;
            u8 buf[4096];
            const ssize_t n = read(m_master, buf, sizeof(buf));
            if (n <= 0) return got;
            got.insert(got.end(), buf, buf + n);
        }
    }
    Bytes Transact(const Bytes& request, size_t due = 0) {
        Send(request);
        return Receive(due);
    }
    speed_t Speed() const {
        termios t = Attributes();
        return cfgetospeed(&t);
    }
    // Until the port's settings show what the reader applies and the reader
    // waits again.
    void WaitForReader(const std::function<bool(const termios&)>& applied) const {
        WaitUntil([&] { return applied(Attributes()) && TWait::ThreadSleepsInSelect("rs485-slave"); });
    }
    termios Attributes() const {
        termios t{};
        tcgetattr(m_slave, &t);
        return t;
    }
    // Once the reader waits, so that it cannot write back the settings it
    // read before.
    void SetSpeed(speed_t s) {
        EXPECT_TRUE(WaitUntil([] { return TWait::ThreadSleepsInSelect("rs485-slave"); }));
        termios t = Attributes();
        cfsetispeed(&t, s);
        cfsetospeed(&t, s);
        tcsetattr(m_slave, TCSANOW, &t);
    }
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
};

// File reads that wait until the test lets them finish.
class TSlowServer : public TMbSlaveServer {
public:
    u8 ReadFile(SlavePortT, u16, u32 offset, u32 count, u8* dst) override {
        entered = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (u32 i = 0; i < count; ++i) dst[i] = static_cast<u8>(offset + i);
        return 0;
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
};

class MbLinkFsm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(m_rs485.m_master, 0);
        ASSERT_GE(m_usb.m_master, 0);
        SetDelayHook(&NoCharDelay);
        QP::QF::init();
        QP::QF::psInit(m_subscr, MAX_SIG);
        QP::QF::poolInit(m_pool, sizeof(m_pool), sizeof(TEvt));
        TAssertRecorder::Clear();
        WireUtilStandIns();
        WireConfigStandIns();
        genSettingsG.RestoreDefaults();
        slaveLinkSettingsLinkG.Wire(&settingsLine);
        rebootCounterLinkG.Wire(&acks);
        m_serial.start(10, m_serialQueue, 32, nullptr, 0, "Serial");
        m_usbFsm.start(7, m_usbQueue, 32, nullptr, 0, "Usb-CDC");
    }
    void TearDown() override {
        Reboot();
        m_serial.stopAndJoin();
        m_usbFsm.stopAndJoin();
        WireDriverStandIns();
        rebootCounterLinkG.WireStandIn();
        SetDelayHook(nullptr);
        EXPECT_EQ(TAssertRecorder::Count(), 0u);
    }
    void Reboot() {
        if (m_rebooted) return;
        m_rebooted = true;
        TEvt::Publish(REBOOT_SIG, 0);
        Settle();
    }
    // Until both objects have handled everything posted to them.
    void Settle() { EXPECT_TRUE(WaitUntil([&] { return m_serial.Idle() && m_usbFsm.Idle(); })); }
    void Ticks(u32 n) {
        for (u32 i = 0; i < n; ++i) QP::QF::tickX_(0);
        Settle();
    }
    static Bytes SlaveId(SlavePortT port) {
        u8 id[13];
        genSettingsG.GetSlaveIdStr(port, id);
        return Bytes(id, id + 13);
    }

    TTempBoard m_board;
    TPtyLink m_rs485{m_board.Root(), "/dev/ttyLP2"};
    TPtyLink m_usb{m_board.Root(), "/dev/ttyGS0"};
    QP::QSubscrList m_subscr[MAX_SIG];
    alignas(8) u8 m_pool[480 * 8];
    QP::QEvt const* m_serialQueue[32];
    QP::QEvt const* m_usbQueue[32];
    TSettled<TSerialFsm> m_serial;
    TSettled<TUSBFsm> m_usbFsm;
    bool m_rebooted = false;
};

TEST_F(MbLinkFsm, BothLinksAnswerAsTheirSlavePort) {
    struct {
        TPtyLink* link;
        SlavePortT port;
    } const links[] = {{&m_rs485, SLAVE_PORT_RS485}, {&m_usb, SLAVE_PORT_USB}};
    for (const auto& l : links) {
        const Bytes id = SlaveId(l.port);
        EXPECT_EQ(Bytes(id.begin(), id.begin() + 10), Bytes({12, 213, 255, 1, 0, 0, 134, 0, 130, 2}));
        const struct {
            Bytes request, reply;  // without CRC; empty: no reply
        } cases[] = {
            {{2, 17}, Cat({2, 17}, id)},
            {{2, 8, 0, 0, 0xA5, 0x5A}, {2, 8, 0, 0, 0xA5, 0x5A}},
            {{2, 4, 0, 0, 0, 1}, {2, 0x84, 1, 0, 0, 0, 0, 0, 0}},
            {{2, 3, 0, 3, 0, 2}, {2, 0x83, 8, 0, 3, 0, 2, 0, 0}},
            {{2, 65, 0, 2, 0, 0, 0, 0, 10}, {2, 0xC1, 9, 0, 0, 0, 0, 0, 0}},
            {{0, 8, 0, 1, 2, 3}, {0, 8, 0, 1, 2, 3}},
            {{5, 8, 0, 1, 2, 3}, {}},
        };
        for (const auto& c : cases) {
            const Bytes reply = c.reply.empty() ? Bytes() : WithCrc(c.reply);
            EXPECT_EQ(l.link->Transact(WithCrc(c.request), reply.size()), reply)
                << "port " << l.port << " code " << int(c.request[1]);
        }
        Bytes bad = WithCrc({2, 8, 0, 0, 1, 2});
        bad[7] ^= 0x40;
        EXPECT_TRUE(l.link->Transact(bad).empty()) << "port " << l.port;
    }
    EXPECT_EQ(m_serial.CheckForDataTransmission(), 0);
}

TEST_F(MbLinkFsm, AddressBaudAndParityTakeEffectOnTheNextRequest) {
    const Bytes echo = WithCrc({7, 8, 0, 0, 1, 2});
    EXPECT_TRUE(m_rs485.Transact(echo).empty());
    ASSERT_TRUE(genSettingsG.PutModbusAddr(7));
    EXPECT_EQ(m_rs485.Transact(echo, echo.size()), echo);
    EXPECT_EQ(m_usb.Transact(echo, echo.size()), echo);
    EXPECT_TRUE(m_usb.Transact(WithCrc({2, 8, 0, 0, 1, 2})).empty());

    // One change at a time, each checked on the port.
    // Applying the settings discards pending input: each request goes once
    // the reader has applied them and waits again.
    ASSERT_TRUE(genSettingsG.PutRS485Baud(9600));
    Settle();
    m_rs485.WaitForReader([](const termios& a) { return cfgetospeed(&a) == B9600; });
    EXPECT_EQ(m_rs485.Transact(echo, echo.size()), echo);
    termios t = m_rs485.Attributes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    // A pseudo-terminal keeps no parity bits, but it keeps the parity check.
    EXPECT_FALSE(t.c_iflag & INPCK);
    ASSERT_TRUE(genSettingsG.PutRS485Parity(2));
    Settle();
    m_rs485.WaitForReader([](const termios& a) { return (a.c_iflag & INPCK) != 0; });
    EXPECT_EQ(m_rs485.Transact(echo, echo.size()), echo);
    t = m_rs485.Attributes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_TRUE(t.c_iflag & INPCK);
    // Re-configured in place and left receiving.
    EXPECT_EQ(m_board.ReadFile("/sys/class/gpio/gpio47/value").substr(0, 1), "0");
    EXPECT_EQ(m_serial.CheckForDataTransmission(), 0);
}

TEST_F(MbLinkFsm, OneMinuteWithoutRequestsReopensThePortOnce) {
    const Bytes echo = WithCrc({2, 8, 0, 0, 1, 2});
    // Never re-opened before a first request.
    m_rs485.SetSpeed(B1200);
    Ticks(TSerialFsm::kIdleTicks + 100);
    termios t = m_rs485.Attributes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B1200));

    // Each request is handled (its idle time armed) before the ticks run.
    ASSERT_EQ(m_rs485.Transact(echo, echo.size()), echo);
    Settle();
    m_rs485.SetSpeed(B1200);
    Ticks(TSerialFsm::kIdleTicks - 100);
    ASSERT_EQ(m_rs485.Transact(echo, echo.size()), echo);  // re-arms
    Settle();
    Ticks(TSerialFsm::kIdleTicks - 1);
    t = m_rs485.Attributes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B1200));
    Ticks(1);
    m_rs485.WaitForReader([](const termios& a) { return cfgetospeed(&a) == B115200; });  // the reader re-opens the port
    t = m_rs485.Attributes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200)) << "re-opened with the settings";
    EXPECT_EQ(m_rs485.Transact(echo, echo.size()), echo);
    Settle();

    m_rs485.SetSpeed(B1200);
    Ticks(TSerialFsm::kIdleTicks);
    m_rs485.WaitForReader([](const termios& a) { return cfgetospeed(&a) == B115200; });
    m_rs485.SetSpeed(B2400);
    Ticks(2 * TSerialFsm::kIdleTicks);
    t = m_rs485.Attributes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400)) << "one-shot";
}

// A frame that arrives while the previous request is still being served
// never touches that request or its reply, and waits for its turn on both
// links.
TEST_F(MbLinkFsm, FrameArrivingDuringARequestDoesNotTouchIt) {
    TSlowServer slow;
    m_serial.SetSlaveServer(&slow);
    m_usbFsm.SetSlaveServer(&slow);
    const Bytes request = WithCrc({2, 65, 0, 30, 0, 0, 0, 16, 4});
    const Bytes reply = WithCrc({2, 65, 4, 16, 17, 18, 19});
    const Bytes echo = WithCrc({0, 8, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55});
    // The frame signals a link's reader has posted to its object.
    const std::function<u32()> rs485Frames = [&] { return m_serial.Posted(); };
    const std::function<u32()> usbFrames = [&] { return m_usbFsm.Posted(); };
    const struct {
        TPtyLink* link;
        Bytes replies;
        const std::function<u32()>& readFrames;
    } cases[] = {{&m_rs485, Cat(reply, echo), rs485Frames}, {&m_usb, Cat(reply, echo), usbFrames}};
    // Whatever fails below, the objects' threads are let go.
    struct TRelease {
        TSlowServer& s;
        TSerialFsm& serial;
        TUSBFsm& usb;
        ~TRelease() {
            s.release = true;
            serial.SetSlaveServer(nullptr);
            usb.SetSlaveServer(nullptr);
        }
    } const releaseOnExit{slow, m_serial, m_usbFsm};
    for (const auto& c : cases) {
        slow.entered = false;
        slow.release = false;
        c.link->Send(request);
        WaitUntil([&] { return slow.entered.load(); });
        ASSERT_TRUE(slow.entered);
        const u32 readBefore = c.readFrames();
        c.link->Send(echo);
        WaitUntil([&] { return c.readFrames() > readBefore; });  // the reader has taken it
        slow.release = true;
        EXPECT_EQ(c.link->Receive(c.replies.size()), c.replies);
        // The link goes on answering.
        EXPECT_EQ(c.link->Transact(echo, echo.size()), echo);
    }
}

// The reader stores the length of a frame that arrives just as the slave
// object takes the previous one; that frame is still served.
namespace raceDuringTake {
TPtyLink* link = nullptr;
Bytes second;
std::atomic<int> takes{0};
std::atomic<bool> stored{false};
void SendSecondFrame(rs485Slave& port, u16 taken) {
    if (taken == 0 || takes++ != 0) return;
    link->Send(second);
    // Held until the reader has stored the second frame's length.
    for (int i = 0; i < 20000 && port.GetReceivedPacketSize() != second.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stored = port.GetReceivedPacketSize() == second.size();
}
}  // namespace raceDuringTake

TEST_F(MbLinkFsm, FrameStoredWhileTheLengthIsTakenIsServed) {
    namespace r = raceDuringTake;
    r::link = &m_rs485;
    r::second = WithCrc({2, 8, 0, 0, 0x11, 0x22, 0x33, 0x44});
    r::takes = 0;
    r::stored = false;
    rs485Slave::SetTakeHook(&r::SendSecondFrame);
    struct TUnhook {
        ~TUnhook() { rs485Slave::SetTakeHook(nullptr); }
    } const unhook;
    m_rs485.Send(WithCrc({2, 8, 0, 0, 1, 2}));
    // The first request's copy is torn by the second frame and dropped; the
    // second frame gets its answer.
    EXPECT_EQ(m_rs485.Receive(r::second.size()), r::second);
    EXPECT_TRUE(r::stored);
    EXPECT_EQ(r::takes.load(), 2);
}

TEST_F(MbLinkFsm, RebootAcknowledgedOnceThenNoReplies) {
    const u32 before = acks.RebootCount();
    // A USB frame signal without bytes does nothing.
    TEvt::Publish(USB_FRAME_SIG, 0);
    EXPECT_TRUE(m_usb.Receive(0, 150).empty());

    Reboot();
    TEvt::Publish(REBOOT_SIG, 0);
    WaitUntil([&] { return acks.RebootCount() >= before + 2; });
    Settle();
    EXPECT_EQ(acks.RebootCount(), before + 2);
    const Bytes echo = WithCrc({2, 8, 0, 0, 1, 2});
    EXPECT_TRUE(m_rs485.Transact(echo).empty());
    EXPECT_TRUE(m_usb.Transact(echo).empty());
    TEvt::Publish(SLAVE_FRAME_SIG);
    TEvt::Publish(USB_FRAME_SIG, 8);
    Settle();
    EXPECT_TRUE(m_rs485.Receive(0, 100).empty());
    EXPECT_TRUE(m_usb.Receive(0, 100).empty());
}

}  // namespace
