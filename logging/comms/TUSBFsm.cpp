#include "TUSBFsm.h"

#include <cstring>

#include "TEvt.h"
#include "TFileTransfer.h"
#include "TUSBDriver.h"
#include "ZpkSignals.h"

TUSBFsm::TUSBFsm()
    : QP::QActive(Q_STATE_CAST(&TUSBFsm::InitState)),
      m_mbSlave(m_buffer, TMbSlave::kLinkBufferSize),
      m_replyLength(0),
      m_receivedLength(0),
      m_buffer(),
      m_rxBuffer(),
      m_running(false) {}

TUSBFsm::~TUSBFsm() {}

void TUSBFsm::SetSlaveServer(TMbSlaveServer* server) { m_mbSlave.SetServer(server); }

QP::QState TUSBFsm::InitState(TUSBFsm* const me, QP::QEvt const* const) {
    me->subscribe(USB_FRAME_SIG);
    me->subscribe(REBOOT_SIG);
    return Q_TRAN(&TUSBFsm::RunState);
}

QP::QState TUSBFsm::RunState(TUSBFsm* const me, QP::QEvt const* const e) {
    switch (e->sig) {
        case QP::Q_ENTRY_SIG:
            me->m_running = usbG.USBInit(me->m_rxBuffer);
            return Q_HANDLED();
        case USB_FRAME_SIG:
            me->m_receivedLength = static_cast<TEvt const*>(e)->m_payload;
            me->ProcessPacket();
            return Q_HANDLED();
        case REBOOT_SIG:
            if (me->m_running) {
                me->m_running = false;
                usbG.USBDeInit();
            }
            me->unsubscribe(USB_FRAME_SIG);
            me->unsubscribe(REBOOT_SIG);
            me->m_rebootAck.Acknowledge();
            return Q_HANDLED();
        default:
            break;
    }
    return Q_SUPER(&QP::QHsm::top);
}

void TUSBFsm::ProcessPacket() {
    // A frame signal still queued when the link was shut down is ignored.
    if (!m_running || m_receivedLength == 0) return;
    // A copy torn by a frame that arrived since fails the CRC check.
    const u16 n = m_receivedLength > TMbSlave::kLinkBufferSize ? 0 : static_cast<u16>(m_receivedLength);
    std::memcpy(m_buffer, m_rxBuffer, n);
    {
        // A drive export or import step never runs inside a request.
        std::lock_guard<std::mutex> g(TFileTransfer::PortLock(SLAVE_PORT_USB));
        m_replyLength = m_mbSlave.ProcessMsg(n, SLAVE_PORT_USB);
    }
    // A failed write loses the reply; the reader recovers the port.
    if (m_replyLength != 0) usbG.USBWrite(m_buffer, static_cast<u16>(m_replyLength));
}
