/*
 * Plays the USB host through a pseudo-terminal and checks what the driver publishes, sends back
 * and does when the host goes away. The fixture sets up the board, the terminal at the driver's
 * path and a probe for USB_FRAME_SIG before it calls USBInit. Received bytes land in the buffer
 * handed to USBInit, and the published payload is their count. The cable test uses no terminal,
 * only the state file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "TAssertRecorder.h"
#include "DriverLinks.h"
#include "TPtyPeer.h"
#include "TSignalProbe.h"
#include "TSignalStorm.h"
#include "TTempBoard.h"
#include "TUSBDriver.h"
#include "TWait.h"
#include "ZpkSignals.h"

namespace {

using Bytes = std::vector<unsigned char>;

u8 Addr() { return 7; }
// Parity and baud rate are the stand-in's: the USB link reads only the address.
struct TLine : ISlaveLinkSettings {
    u8 GetModbusAddr() override { return Addr(); }
    u8 GetRS485Parity() override { return 0; }
    u32 GetRS485Baud() override { return 115200; }
} line;

class UsbLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAssertRecorder::Clear();
        // Wired before USBInit, so that address 7 is already in place when the driver asks for it.
        slaveLinkSettingsLinkG.Wire(&line);
        ASSERT_TRUE(m_peer->Ok());
        ASSERT_TRUE(m_usb.USBInit(m_buf));
    }
    void TearDown() override {
        // Runs before any member is destroyed, so m_buf, the probe and the terminal still exist
        // while the driver shuts down.
        m_usb.USBDeInit();
        WireDriverStandIns();
    }

    // Declaration order matters: m_peer takes its root from m_board, so the board has to be built
    // first and destroyed last.
    TTempBoard m_board;
    std::unique_ptr<TPtyPeer> m_peer{new TPtyPeer(m_board.Root(), TUSBDriver::m_usbBindStruct.m_path)};
    TSignalProbe m_probe{USB_FRAME_SIG};
    TUSBDriver m_usb;
    u8 m_buf[TUSBDriver::kBufferSize];
};

TEST_F(UsbLinkTest, FramesForThisUnitOrBroadcastArePublishedWithTheirLength) {
    const Bytes request = {0x07, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC5, 0xAD};
    m_peer->Send(request);
    ASSERT_TRUE(m_probe.WaitFor(1, TWait::kDueMs));
    EXPECT_EQ(m_probe.Records()[0].payload, request.size());
    EXPECT_EQ(Bytes(m_buf, m_buf + request.size()), request);

    m_peer->Send({0x01, 0x03, 0x00, 0x00});  // another unit
    // The pause gives a wrongly accepted frame time to show up. It also keeps this frame and the
    // next from arriving in a single read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_probe.Count(), 1u);
    m_peer->Send({0x00, 0x06, 0x00, 0x01, 0x00, 0x03});
    ASSERT_TRUE(m_probe.WaitFor(2, TWait::kDueMs));
    // Record 1 is the six-byte broadcast: the frame for unit 1 left no record between the two.
    EXPECT_EQ(m_probe.Records()[1].payload, 6u);

    const Bytes reply = {0x07, 0x03, 0x04, 1, 2, 3, 4, 0xAA, 0xBB};
    EXPECT_TRUE(m_usb.USBWrite(reply.data(), static_cast<u16>(reply.size())));
    EXPECT_EQ(m_peer->Receive(reply.size(), TWait::kDueMs), reply);
    EXPECT_EQ(m_usb.GetReopenCount(), 0u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(UsbLinkTest, AHostThatGoesAwayMakesThePortReopen) {
    // The next host's terminal takes the port's path; then the first goes.
    std::unique_ptr<TPtyPeer> next(new TPtyPeer(m_board.Root(), TUSBDriver::m_usbBindStruct.m_path));
    ASSERT_TRUE(next->Ok());
    m_peer->Hangup();
    TWait::Until([&] { return m_usb.GetReopenCount() != 0; });
    // Exactly one reopen: the port must settle on the new terminal and not go on reopening.
    EXPECT_EQ(m_usb.GetReopenCount(), 1u);
    next->Send({0x07, 0x11});
    ASSERT_TRUE(m_probe.WaitFor(1, TWait::kDueMs));
    EXPECT_EQ(m_probe.Records()[0].payload, 2u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(UsbLinkTest, SignalsAreNotEmptyWakeUps) {
    {
        TSignalStorm storm;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Shows that the storm really ran; without it the zero reopen count below would prove
        // nothing.
        EXPECT_GT(storm.Sent(), 50u);
    }
    EXPECT_EQ(m_usb.GetReopenCount(), 0u);
    m_peer->Send({0x07, 0x11});
    ASSERT_TRUE(m_probe.WaitFor(1, TWait::kDueMs));
}

TEST(UsbCable, StateIsTheFilesValue) {
    TTempBoard board;
    TUSBDriver usb;
    struct Case {
        const char* content;
        u8 want;
    } const cases[] = {{"1\n", 1}, {"0\n", 0}, {"1", 1}, {"", 0}};
    for (const Case& c : cases) {
        board.WriteFile(TUSBDriver::kCableState, c.content);
        EXPECT_EQ(usb.GetUSBDeviceConnectionStatus(), c.want) << c.content;
    }
    // Cleared after the loop, so that the assertion found below comes from the missing file and
    // not from one of the cases.
    TAssertRecorder::Clear();
    unlink(board.Path(TUSBDriver::kCableState).c_str());
    EXPECT_EQ(usb.GetUSBDeviceConnectionStatus(), 0);
    EXPECT_TRUE(TAssertRecorder::Has("'TUSBDriver'"));
}

}  // namespace
