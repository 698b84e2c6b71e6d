#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TSmartSensorSim.h"

// A sensor on the host board's sensor bus: answers the frames that reach
// it while its port is powered, takes values and faults from its preset
// and shows its registers in its state file.
class TSensorModel {
public:
    using Bytes = std::vector<std::uint8_t>;
    using PresetT = std::map<std::string, std::string>;

    virtual ~TSensorModel() = default;
    // The reply to one request; empty for silence.
    virtual Bytes Answer(const Bytes& request) = 0;
    // Bytes of an earlier answer, or sent on its own, that are due now (a
    // sensor that answers "busy" first and its reply later); empty for none.
    virtual Bytes Due() { return Bytes(); }
    // The length of the first whole request in the bytes received so far; 0
    // while it is incomplete. Modbus frames unless the sensor speaks otherwise.
    virtual size_t RequestLength(const Bytes& pending) const { return TSmartSensorSim::RequestLength(pending); }
    // The port lost its supply: what the sensor was told on the bus is gone.
    virtual void PowerLost() = 0;
    // The port's supply came on.
    virtual void PowerGained() {}
    // Values and faults of the preset file (re-read on each change).
    virtual void Apply(const PresetT& preset) = 0;
    // "reg N=V" lines and whatever else the state file shows.
    virtual std::string StateText() = 0;
};
