#include "TSerialFsm.h"

#include <cstring>
#include <new>

#include "QAssert.h"
#include "TGenSettings.h"
#include "TStatusField.h"
#include "ZpkSignals.h"
#include "rs485Slave.h"

namespace {

const char* const kModule = "'TSerialFsm'";

}  // namespace

TSerialFsm::TSerialFsm()
    : QP::QActive(Q_STATE_CAST(&TSerialFsm::InitState)),
      m_idleEvt(this, SLAVE_IDLE_TIMEOUT_SIG, 0),
      m_mbSlave(nullptr),
      m_port(nullptr),
      m_replyLength(0),
      m_receivedLength(0),
      m_buffer(nullptr),
      m_mbBuffer(nullptr),
      m_server(nullptr) {}

TSerialFsm::~TSerialFsm() { Shutdown(); }

u8 TSerialFsm::CheckForDataTransmission() { return m_port != nullptr ? m_port->CheckForDataTransmission() : 0; }

void TSerialFsm::SetSlaveServer(TMbSlaveServer* server) {
    m_server = server;
    if (m_mbSlave != nullptr) m_mbSlave->SetServer(server);
}

// Runs on the main thread during start-up.
QP::QState TSerialFsm::InitState(TSerialFsm* const me, QP::QEvt const* const) {
    me->m_buffer = new (std::nothrow) u8[TMbSlave::kLinkBufferSize]();
    me->m_mbBuffer = new (std::nothrow) u8[TMbSlave::kLinkBufferSize]();
    if (me->m_buffer != nullptr && me->m_mbBuffer != nullptr) {
        me->m_mbSlave = new (std::nothrow) TMbSlave(me->m_mbBuffer, TMbSlave::kLinkBufferSize);
    }
    if (me->m_mbSlave != nullptr) me->m_port = new (std::nothrow) rs485Slave();
    if (me->m_port == nullptr) {
        Q_FAIL(kModule);
        me->Shutdown();
        // Without a port the object still takes part in an orderly reboot.
        me->subscribe(REBOOT_SIG);
        return Q_TRAN(&TSerialFsm::RunState);
    }
    me->m_mbSlave->SetServer(me->m_server);
    if (!me->m_port->PortInit(genSettingsG.GetRS485Parity(), genSettingsG.GetRS485Baud(), me->m_buffer, true)) {
        // The driver has raised the assertion.
        me->Shutdown();
        me->subscribe(REBOOT_SIG);
        return Q_TRAN(&TSerialFsm::RunState);
    }
    TStatusField::SetStatusFieldBit(TStatusField::STATUS_SLAVE_PORT_OPEN);
    me->subscribe(SLAVE_FRAME_SIG);
    me->subscribe(SLAVE_PORT_SETTINGS_SIG);
    me->subscribe(SLAVE_IDLE_TIMEOUT_SIG);
    me->subscribe(REBOOT_SIG);
    return Q_TRAN(&TSerialFsm::RunState);
}

QP::QState TSerialFsm::RunState(TSerialFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
        case QP::Q_EXIT_SIG:
            return Q_HANDLED();
        case SLAVE_FRAME_SIG:
            me->ProcessPacket();
            return Q_HANDLED();
        case SLAVE_PORT_SETTINGS_SIG:
            me->Reconfigure(false);
            return Q_HANDLED();
        case SLAVE_IDLE_TIMEOUT_SIG:
            me->Reconfigure(true);
            return Q_HANDLED();
        case REBOOT_SIG:
            me->m_idleEvt.disarm();
            if (me->m_port != nullptr) me->m_port->DeInitPort();
            me->unsubscribe(SLAVE_FRAME_SIG);
            me->unsubscribe(SLAVE_IDLE_TIMEOUT_SIG);
            me->unsubscribe(SLAVE_PORT_SETTINGS_SIG);
            me->unsubscribe(REBOOT_SIG);
            me->Shutdown();
            me->m_rebootAck.Acknowledge();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

void TSerialFsm::ProcessPacket() {
    // A frame signal still queued when the port was shut down finds no port.
    if (m_port == nullptr) return;
    // The count is taken with the frame: a signal whose frame was dropped
    // below finds 0.
    m_receivedLength = m_port->TakeReceivedPacketSize();
    if (m_receivedLength == 0) return;
    m_idleEvt.disarm();
    m_port->SetDataTransmissionFlag(1);
    // The engine works on its own copy: a frame that arrives meanwhile never
    // lands in the request being served. A copy torn by such a frame fails
    // the CRC check and is dropped.
    const u16 n = m_receivedLength > TMbSlave::kLinkBufferSize ? 0 : m_receivedLength;
    std::memcpy(m_mbBuffer, m_buffer, n);
    m_replyLength = m_mbSlave->ProcessMsg(n, SLAVE_PORT_RS485);
    // The reply goes out of the engine's buffer, so a frame that came in
    // while this one was served stays whole and its own signal serves it.
    m_port->SendFrame(m_mbBuffer, m_replyLength);
    m_port->SetDataTransmissionFlag(0);
    m_idleEvt.armX(kIdleTicks, 0);
}

// reopen false: the reader re-applies baud rate and parity to the open
// port; true: it closes the port and opens it again with the current
// settings.
void TSerialFsm::Reconfigure(bool reopen) {
    if (m_port == nullptr) return;
    m_port->SetDataTransmissionFlag(1);
    m_idleEvt.disarm();
    m_port->SendSignalReadThread(reopen);
    m_port->SetDataTransmissionFlag(0);
    m_port->CfgRS485(rs485Slave::RS485_RECEIVE);
}

void TSerialFsm::Shutdown() {
    delete m_port;
    m_port = nullptr;
    delete m_mbSlave;
    m_mbSlave = nullptr;
    delete[] m_buffer;
    m_buffer = nullptr;
    delete[] m_mbBuffer;
    m_mbBuffer = nullptr;
}
