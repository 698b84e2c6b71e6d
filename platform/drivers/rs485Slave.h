#pragma once
#include <sys/types.h>

#include <atomic>
#include <mutex>

#include "TReaderThread.h"
#include "Types.h"

class GPIO;

// The RS-485 port on which the unit answers a Modbus RTU master. A reader
// thread ("rs485-slave") waits for a frame addressed to this unit (or a
// broadcast), collects it until the bytes stop for 100 ms and publishes
// SLAVE_FRAME_SIG; the slave object answers through SendFrame. The reader
// thread itself re-applies the line settings or reopens the port when the
// slave object asks through the event channel, so it never reads from a
// port that is being changed.
class rs485Slave {
public:
    enum ParityT { PARITY_NONE = 0, PARITY_EVEN = 1, PARITY_ODD = 2 };
    typedef u32 BaudT;
    enum RS485ModeT { RS485_IDLE = 0, RS485_TRANSMIT, RS485_RECEIVE };
    enum RS485ReadModeT { READ_FIRST_BYTE = 0, READ_INTER_CHAR_TIMEOUT = 1 };
    enum CommandT : u8 { CMD_REOPEN = 1, CMD_REAPPLY = 2 };

    static constexpr const char* kPort = "/dev/ttyLP2";
    static constexpr u16 kFrameBufferSize = 4080;

    rs485Slave();
    virtual ~rs485Slave();
    rs485Slave(const rs485Slave&) = delete;
    rs485Slave& operator=(const rs485Slave&) = delete;

    bool PortInit(u8 parity, BaudT baud, u8* buffer, bool open);
    void DeInitPort();
    bool CreateReadThread();
    void DeleteReadThread();
    void CfgRS485(RS485ModeT mode);
    bool ChangeReadMode(u8 mode);
    // Sends from the caller's buffer: a frame that the reader takes in
    // meanwhile never lands in the reply being sent.
    void SendFrame(const u8* buffer, u16 n);
    void SendSignalReadThread(bool reopen);
    void Purge();

    void SetReceivedPacketSize(u16 n) { m_rxCount.store(n); }
    u16 GetReceivedPacketSize() const { return m_rxCount.load(); }
    // The length of the frame the reader collected, leaving 0 in the same
    // step: a length the reader stores meanwhile is kept for its own signal.
    u16 TakeReceivedPacketSize();
    // Tests only: runs on the taker's thread right after a length is taken.
    typedef void (*TakeHookT)(rs485Slave& port, u16 taken);
    static void SetTakeHook(TakeHookT hook);
    void SetDataTransmissionFlag(u8 on) { m_transmitting.store(on); }
    u8 CheckForDataTransmission() const { return m_transmitting.load(); }
    u32 GetBaudRate() const { return m_baud.load(); }
    u32 GetCharTimeUs() const { return m_charTimeUs.load(); }
    u16 GetBitsPerChar() const { return m_bitsPerChar.load(); }
    bool IsInitialised() const { return m_initialised != 0; }

private:
    static void RS485PortThrdCallBkFun(void* self);
    void ReadLoop();
    // One read, resumed after signals; what read returned otherwise.
    ssize_t ReadPort(u8* to, size_t n);
    // Reads on until a 100 ms gap; false when the frame filled the buffer.
    bool CollectRest(u16& count);
    // Takes the oldest command posted; false when none is left.
    bool NextCommand(u8& cmd);
    void RunCommand(u8 cmd);

    // Commands wait here in the order posted; the event channel only wakes
    // the reader, since its counter would add two commands into one value.
    static constexpr u8 kCommandSlots = 8;

    int m_fd;
    int m_eventFd;
    // Set by the reader thread, read by the sender and by tests.
    std::atomic<u32> m_baud;
    std::atomic<u8> m_running;
    std::atomic<u16> m_bitsPerChar;
    u16 m_spaceLeft;
    std::atomic<u16> m_rxCount;
    u8* m_frame;
    u8 m_initialised;
    std::atomic<u8> m_transmitting;
    TReaderThread m_thread;
    const u32 m_oneMillion;
    std::atomic<u32> m_charTimeUs;
    GPIO* m_lineA;
    GPIO* m_lineB;
    std::mutex m_cmdLock;
    u8 m_cmds[kCommandSlots];
    u8 m_cmdHead;
    u8 m_cmdCount;
};
