#pragma once
#include <sys/select.h>

#include "Types.h"

class GPIO;

// The sensor bus: one RS-485 port shared by up to four sensor ports (two
// select lines choose the port, two direction lines turn the transceiver).
// Commands go out byte by byte at one character time each; the reply is
// collected within the sensor protocols' time limits and announced with
// SENSOR_FRAME_SIG. Only the sensor object's thread uses it.
class TUartDriver {
public:
    enum UartParityT { UART_PARITY_NONE = 0, UART_PARITY_EVEN, UART_PARITY_ODD };
    enum UartBaudT : u32 { UART_BAUD_9600 = 9600, UART_BAUD_19200 = 19200 };
    enum RS485ModeT { RS485_IDLE = 0, RS485_TRANSMIT, RS485_RECEIVE };

    static constexpr const char* kPort = "/dev/ttyLP1";
    static constexpr u8 kSensorKirvan = 4;
    static constexpr u8 kSensorVuko = 5;

    TUartDriver();
    virtual ~TUartDriver();
    TUartDriver(const TUartDriver&) = delete;
    TUartDriver& operator=(const TUartDriver&) = delete;

    bool UartPortInit(UartParityT parity, UartBaudT baud, u8* buffer, u16 size);
    bool InitUartPort(UartParityT parity, UartBaudT baud);
    void DeInitUartPort();
    void CfgRS485(RS485ModeT mode);
    // Virtual so a test can stand in for the bus.
    virtual void SendFrame(u16 n);
    u32 WaitTime() const;
    void ReadSerialDataFromSensor();
    static u16 SerialDataLengthToRead(u8 function, u8 count);
    void SetReceivedPacketSize(u16 n) { m_rxCount = n; }
    u16 GetReceivedPacketSize() const { return m_rxCount; }
    virtual void Purge();
    void ResetAllSensorRS485PortCtrlLines();
    int SelectUartDriver(fd_set& set);
    bool IsOpen() const { return m_open != 0; }
    u32 GetBaudRate() const { return m_baud; }

    // The reply's waits (1 s) and its cap (5 s of the whole-second clock);
    // tests shorten them.
    static void SetReplyTimes(u32 waitMs, u32 capSeconds);

protected:
    // A stand-in for the bus beside the program's own driver: it drives no
    // lines, which that driver already holds.
    struct NoLinesT {};
    explicit TUartDriver(NoLinesT);

private:
    // Waits for the port to become readable, resuming after signals;
    // 1 when readable, 0 on time-out, -1 on an error.
    int WaitReadable(u32 ms);
    void SelectPort(u8 port);

    int m_fd;
    u32 m_baud;
    u16 m_bitsPerChar;
    u16 m_rxSize;
    u16 m_rxCount;
    u8* m_rxBuf;
    u8 m_open;
    GPIO* m_dirA;    // high while transmitting
    GPIO* m_dirB;    // high while receiving
    GPIO* m_select0;
    GPIO* m_select1;

    static u8 m_lastPort;
};
