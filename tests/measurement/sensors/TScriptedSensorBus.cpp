/*
 * Plays one peer per port: SendFrame takes the active port from m_fsm, asks that port's peer and
 * publishes the frame signal once a reply is in the buffer or when none is awaited. m_lock guards
 * peers, flags and frames, so a test can change or read them while frames are sent.
 */
#include "TScriptedSensorBus.h"

#include <algorithm>
#include <cstring>

#include "TEvt.h"
#include "TSensor.h"
#include "TSensorFsm.h"
#include "TSensorPwrDriver.h"
#include "ZpkSignals.h"

void TScriptedSensorBus::SendFrame(u16 n) {
    const u32 len = std::min<u32>(n, TSensor::kMsgBufSize);
    const Bytes request(TSensor::m_msgBuf, TSensor::m_msgBuf + len);
    const u8 port = static_cast<u8>(m_fsm.GetActivePort());
    Bytes reply;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Both peer functions run under m_lock, which is not recursive, so they must not call
        // SetPeer, Silence, Frames or ClearFrames.
        if (port < 4) {
            const bool powered = TSensorPwrDriver::IsEnabled(port);
            // Power loss is noticed only at the port's next frame; a port switched off and on
            // between two frames keeps its peer's state.
            if (!powered && m_wasPowered[port] && m_peers[port].powerLost) m_peers[port].powerLost();
            m_wasPowered[port] = powered;
            if (powered && !m_silent[port] && m_peers[port].answer) reply = m_peers[port].answer(request);
        }
        m_frames.push_back(TFrame{port, request, reply});
    }
    if (m_fsm.IgnoreResponseForCurrTxrCommand() == 1) {
        SetReceivedPacketSize(0);
        TEvt::Publish(SENSOR_FRAME_SIG);
        return;
    }
    if (reply.empty()) {
        SetReceivedPacketSize(0);
        return;  // the reply time-out decides
    }
    const size_t kept = std::min<size_t>(reply.size(), TSensor::kMsgBufSize);
    std::memcpy(TSensor::m_msgBuf, reply.data(), kept);
    SetReceivedPacketSize(static_cast<u16>(kept));
    TEvt::Publish(SENSOR_FRAME_SIG);
}

void TScriptedSensorBus::SetPeer(u8 port, TPeer peer) {
    std::lock_guard<std::mutex> g(m_lock);
    m_peers[port] = std::move(peer);
}

void TScriptedSensorBus::Silence(u8 port, bool silent) {
    std::lock_guard<std::mutex> g(m_lock);
    m_silent[port] = silent;
}

std::vector<TScriptedSensorBus::TFrame> TScriptedSensorBus::Frames() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_frames;
}

void TScriptedSensorBus::ClearFrames() {
    std::lock_guard<std::mutex> g(m_lock);
    m_frames.clear();
}
