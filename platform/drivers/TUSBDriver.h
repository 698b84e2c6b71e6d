#pragma once
#include <sys/types.h>

#include <atomic>

#include "TReaderThread.h"
#include "Types.h"

// The USB device port's serial gadget: a PC speaks Modbus RTU on it as on
// RS-485. A reader thread ("USBCDCThrd") publishes USB_FRAME_SIG with the
// byte count of each frame the host delivered; replies go out in one write.
class TUSBDriver {
public:
    struct UsbBindT {
        const char* m_path;
        s16 m_fd;
        s16 m_flags;
    };
    static constexpr u16 kBufferSize = 4080;
    static constexpr const char* kCableState = "/sys/class/extcon/extcon0/cable.0/state";
    // Wake-ups in a row without bytes after which the port is reopened (the
    // host went away).
    static constexpr u32 kEmptyWakeupsBeforeReopen = 5;

    TUSBDriver();
    ~TUSBDriver();
    TUSBDriver(const TUSBDriver&) = delete;
    TUSBDriver& operator=(const TUSBDriver&) = delete;

    bool USBInit(u8* buffer);
    bool OpenUSBPort();
    // False when the reply could not be written whole (it is dropped; the
    // reader recovers the port).
    bool USBWrite(const u8* buffer, u16 length);
    void USBDeInit();
    // 1 with a cable attached, 0 without.
    u8 GetUSBDeviceConnectionStatus();

    u16 GetReceivedCount() const { return m_rxCount; }
    u32 GetReopenCount() const { return m_reopens; }

    static UsbBindT m_usbBindStruct;

private:
    static void USBReadThrd(void* self);
    void ReadLoop();

    TReaderThread m_thread;
    std::atomic<u16> m_rxCount;
    std::atomic<u8> m_running;
    u8* m_rxBuf;
    std::atomic<u32> m_reopens;
};

// The USB device link's driver, a global instance of the program.
extern TUSBDriver usbG;
