#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "TUartDriver.h"
#include "Types.h"

class TSensorFsm;

// The sensor bus of the scenario tests: each frame the sensor object sends
// goes to the peer of the active port while that port is powered; a reply
// comes back as the UART driver reads it (SENSOR_FRAME_SIG), silence lets
// the reply time-out run. A port that loses power makes its peer forget.
class TScriptedSensorBus : public TUartDriver {
public:
    using Bytes = std::vector<u8>;
    struct TPeer {
        std::function<Bytes(const Bytes&)> answer;
        std::function<void()> powerLost;
    };
    struct TFrame {
        u8 port;
        Bytes request;
        Bytes reply;
    };

    explicit TScriptedSensorBus(TSensorFsm& fsm) : m_fsm(fsm) {}

    void SendFrame(u16 n) override;
    void Purge() override {}

    void SetPeer(u8 port, TPeer peer);
    void Silence(u8 port, bool silent);
    std::vector<TFrame> Frames();
    void ClearFrames();

private:
    TSensorFsm& m_fsm;
    std::mutex m_lock;
    TPeer m_peers[4];
    bool m_silent[4] = {};
    bool m_wasPowered[4] = {};
    std::vector<TFrame> m_frames;
};
