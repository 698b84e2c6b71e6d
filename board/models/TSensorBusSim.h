#pragma once
#include <memory>
#include <string>
#include <vector>

#include "TModelClock.h"
#include "TSensorModel.h"

// The sensor side of the host board's sensor bus: at each frame it reads
// the port-select lines and answers for the selected port's model while
// that port is powered. ROOT/board/sensors names the models ("0=ph"), each
// takes ROOT/board/chips/sensorP.preset and writes sensorP.state; both
// files are read again when they change. A port without a model leaves
// its frames to the external peer.
class TSensorBusSim {
public:
    using Bytes = std::vector<unsigned char>;

    explicit TSensorBusSim(const std::string& root);
    ~TSensorBusSim();

    // Bytes the program sent: true when a model took them (reply gets its
    // answers), false when they belong to the peer.
    bool Take(const Bytes& bytes, Bytes& reply);
    // Bytes the models send now on their own (the later pieces of an
    // answer, a message after power-up), for the program; also follows
    // each port's supply between frames.
    void Due(Bytes& out);

    // Writes ROOT/board/sensors from "P=model" entries.
    static bool WriteSensors(const std::string& root, const std::vector<std::string>& entries);

private:
    struct TPortT {
        std::string model;
        std::unique_ptr<TSensorModel> sensor;
        std::string presetText;
        bool powered = false;
        Bytes pending;
        std::vector<std::string> log;
    };

    void Reload();
    unsigned SelectedPort() const;
    bool Powered(unsigned port) const;
    void Supply(TPortT& port, bool powered);
    void WriteState(unsigned port);
    std::string ReadText(const std::string& path) const;
    // The time of a logged frame: the models' milliseconds since the bus
    // came up, at the program's pace.
    std::string Stamp();

    std::string m_root;
    std::string m_sensorsText;
    TPortT m_ports[4];
    TModelClock m_clock;
};
