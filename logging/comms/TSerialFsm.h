#pragma once
#include "TMbSlave.h"
#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

class rs485Slave;
class TMbSlaveServer;

// Answers Modbus requests on the RS-485 slave port: the port's reader thread
// collects a frame into the buffer and publishes SLAVE_FRAME_SIG; this
// object runs it through its engine as slave port 0 and sends the reply.
// It also re-applies changed line settings and re-opens the port after a
// minute without requests.
class TSerialFsm : public QP::QActive {
public:
    static constexpr u32 kIdleTicks = 6000;  // 60 s

    TSerialFsm();
    ~TSerialFsm() override;

    // Non-zero while a request or a re-configuration is handled.
    u8 CheckForDataTransmission();
    // What the engine serves registers and files from (null: the default).
    void SetSlaveServer(TMbSlaveServer* server);

    static QP::QState InitState(TSerialFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TSerialFsm* const me, QP::QEvt const* const e);

    // The screens' tests give the object a port whose transmission flag
    // they set.
    friend class TSerialProbe;

private:
    void ProcessPacket();
    void Reconfigure(bool reopen);
    void Shutdown();

    QP::QTimeEvt m_idleEvt;
    TMbSlave* m_mbSlave;
    rs485Slave* m_port;
    u16 m_replyLength;
    u16 m_receivedLength;
    // The reader thread's buffer; the engine works on its own copy, so a
    // frame that arrives meanwhile never lands in the request being served.
    u8* m_buffer;
    u8* m_mbBuffer;
    TMbSlaveServer* m_server;
    TRebootAck m_rebootAck;
};

// The program's RS-485 slave object (defined with the other globals).
extern TSerialFsm serialFsmG;
