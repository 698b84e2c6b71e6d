#pragma once
#include "TMbSlave.h"
#include "TRebootAck.h"
#include "Types.h"
#include "qpcpp.h"

class TMbSlaveServer;

// Answers Modbus requests on the USB device serial link as slave port 1:
// the link's reader thread fills the buffer and publishes USB_FRAME_SIG with
// the byte count; this object runs the frame through its engine and writes
// the reply back.
class TUSBFsm : public QP::QActive {
public:
    TUSBFsm();
    ~TUSBFsm() override;

    // What the engine serves registers and files from (null: the default).
    void SetSlaveServer(TMbSlaveServer* server);

    static QP::QState InitState(TUSBFsm* const me, QP::QEvt const* const e);
    static QP::QState RunState(TUSBFsm* const me, QP::QEvt const* const e);

private:
    void ProcessPacket();

    TMbSlave m_mbSlave;
    u32 m_replyLength;
    u32 m_receivedLength;
    // The engine's buffer. The reader thread fills its own buffer; the frame
    // is copied out of it when its signal is taken, so a frame that arrives
    // meanwhile never lands in the request being served or the reply.
    u8 m_buffer[TMbSlave::kLinkBufferSize];
    u8 m_rxBuffer[TMbSlave::kLinkBufferSize];
    bool m_running;
    TRebootAck m_rebootAck;
};
