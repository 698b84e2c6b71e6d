#pragma once
#include <functional>
#include <vector>

#include "TUartDriver.h"
#include "Types.h"

class TSensor;

// The sensor-bus UART for walk tests: records every frame the driver sends
// from the frame buffer and puts the peer's answer there, as the real
// driver reads it. Transfers that await no reply are not read.
class TFakeSensorBus : public TUartDriver {
public:
    using Bytes = std::vector<u8>;
    using PeerFn = std::function<Bytes(const Bytes& request)>;

    explicit TFakeSensorBus(TSensor* sensor);
    ~TFakeSensorBus() override;

    void SendFrame(u16 n) override;
    void Purge() override { ++m_purges; }

    // The table walked with the transfer loop on this bus.
    bool Walk(const std::function<u8(char reset, u32* state)>& send, u32* failedTxfr = nullptr);

    PeerFn m_peer;
    std::vector<Bytes> m_sent;
    std::vector<u8> m_results;  // DecodeResponse, in order
    u32 m_purges = 0;

private:
    TSensor* m_sensor;
};
