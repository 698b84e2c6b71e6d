/*
 * Answers within SendFrame itself: the frame is recorded and handed to m_peer, and the reply is
 * put over the request in m_msgBuf, where the next DecodeResponse finds it.
 */
#include "TFakeSensorBus.h"

#include <algorithm>
#include <cstring>

#include "TSensor.h"
#include "TTransferLoop.h"

TFakeSensorBus::TFakeSensorBus(TSensor* sensor) : m_sensor(sensor) {}
TFakeSensorBus::~TFakeSensorBus() = default;

void TFakeSensorBus::SendFrame(u16 n) {
    const u32 len = std::min<u32>(n, TSensor::kMsgBufSize);
    const Bytes request(TSensor::m_msgBuf, TSensor::m_msgBuf + len);
    m_sent.push_back(request);
    const Bytes reply = m_peer ? m_peer(request) : Bytes();
    const u8 id = m_sensor != nullptr ? m_sensor->GetCommandTransferID() : 100;
    // The peer has seen the frame by now, so its state still changes; only the reply is dropped,
    // and the packet size stays as it was.
    if (id == 1 || id == 3 || id == 4) return;  // the frame signal comes without a read
    const size_t kept = std::min<size_t>(reply.size(), TSensor::kMsgBufSize);
    if (kept != 0) std::memcpy(TSensor::m_msgBuf, reply.data(), kept);
    SetReceivedPacketSize(static_cast<u16>(kept));
}

bool TFakeSensorBus::Walk(const std::function<u8(char reset, u32* state)>& send, u32* failedTxfr) {
    return TTransferLoop::Run(*m_sensor, *this, send, &m_results, failedTxfr);
}
