#include "TSensorModels.h"

#include <cstdlib>
#include <sstream>

#include "TAsciiBusModel.h"
#include "TKirvanSensorModel.h"
#include "TPhSensorModel.h"
#include "TVukoSensorModel.h"
#include "TSmartSensorSim.h"

namespace {

using Bytes = TSensorModel::Bytes;
using PresetT = TSensorModel::PresetT;

const Bytes kSerial = {0x20, 0x26, 0x12, 0x27, 0x00, 0x01};

std::string Get(const PresetT& p, const char* key, const char* otherwise) {
    auto it = p.find(key);
    return it != p.end() ? it->second : otherwise;
}

std::vector<float> Floats(const std::string& list) {
    std::vector<float> v;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) v.push_back(std::strtof(item.c_str(), nullptr));
    }
    return v;
}

std::string Registers(const TSmartSensorSim& s, std::uint16_t first, std::uint16_t last) {
    std::string out;
    for (std::uint32_t r = first; r <= last; ++r) {
        out += "reg " + std::to_string(r) + "=" + std::to_string(s.Register(static_cast<std::uint16_t>(r))) + "\n";
    }
    return out;
}

// Faults every model takes from its preset: silent, or noise for answers.
struct TFaults {
    void Apply(const PresetT& p) {
        silent = Get(p, "silent", "0") == "1";
        noise = Get(p, "noise", "0") == "1";
    }
    bool Filter(Bytes& reply) const {
        if (silent) reply.clear();
        if (noise && !reply.empty()) reply = {0x55, 0xAA, 0x5A, 0xA5, 0x00};
        return true;
    }
    bool silent = false;
    bool noise = false;
};

class TPhBusModel : public TSensorModel {
public:
    explicit TPhBusModel(const PresetT& p)
        : m_ph(static_cast<std::uint16_t>(std::atoi(Get(p, "id", "17").c_str())), kSerial) {}
    Bytes Answer(const Bytes& request) override {
        Bytes r = m_ph.Answer(request);
        m_faults.Filter(r);
        return r;
    }
    void PowerLost() override { m_ph.PowerLost(); }
    void Apply(const PresetT& p) override {
        m_faults.Apply(p);
        if (p.count("readings")) {
            m_ph.SetReadings(Floats(p.at("readings")));
        } else {
            m_ph.SetPh(std::strtof(Get(p, "ph", "7.0").c_str(), nullptr));
        }
        m_ph.SetTemperature(std::strtof(Get(p, "temp", "20.0").c_str(), nullptr));
        std::vector<std::uint16_t> states;
        for (float f : Floats(Get(p, "next_states", ""))) states.push_back(static_cast<std::uint16_t>(f));
        if (!states.empty()) m_ph.SetNextStates(states);
    }
    std::string StateText() override {
        return "measure_reads " + std::to_string(m_ph.MeasurementReads()) + "\n" + "address " +
               std::to_string(m_ph.Sim().Address()) + "\n" + Registers(m_ph.Sim(), 0, 103);
    }

private:
    TPhSensorModel m_ph;
    TFaults m_faults;
};

class TSmartBusModel : public TSensorModel {
public:
    explicit TSmartBusModel(const PresetT& p)
        : m_sim(static_cast<std::uint16_t>(std::atoi(Get(p, "id", "128").c_str())), 0, kSerial, 100, 1) {}
    Bytes Answer(const Bytes& request) override {
        Bytes r = m_sim.Answer(request);
        m_faults.Filter(r);
        return r;
    }
    void PowerLost() override { m_sim.PowerLost(1); }
    void Apply(const PresetT& p) override { m_faults.Apply(p); }
    std::string StateText() override {
        return "address " + std::to_string(m_sim.Address()) + "\n" + Registers(m_sim, 9991, 9997);
    }

private:
    TSmartSensorSim m_sim;
    TFaults m_faults;
};

template <class M>
std::unique_ptr<TSensorModel> MakeModel(const PresetT& p) {
    return std::unique_ptr<TSensorModel>(new M(p));
}

std::unique_ptr<TSensorModel> MakeKirvan(const PresetT&) {
    return std::unique_ptr<TSensorModel>(new TAsciiBusModel(std::unique_ptr<TAsciiSensorModel>(new TKirvanSensorModel)));
}

template <bool kDuz>
std::unique_ptr<TSensorModel> MakeVuko(const PresetT&) {
    return std::unique_ptr<TSensorModel>(new TAsciiBusModel(std::unique_ptr<TAsciiSensorModel>(new TVukoSensorModel(kDuz))));
}

}  // namespace

const TSensorModels::EntryT TSensorModels::kModels[] = {
    {"ph", &MakeModel<TPhBusModel>},
    {"smart", &MakeModel<TSmartBusModel>},
    {"kirvan", &MakeKirvan},
    {"kirvuko", &MakeVuko<false>},
    {"duz", &MakeVuko<true>},
};

std::unique_ptr<TSensorModel> TSensorModels::Make(const std::string& name, const TSensorModel::PresetT& preset) {
    for (const EntryT& e : kModels) {
        if (name == e.name) {
            std::unique_ptr<TSensorModel> m = e.make(preset);
            m->Apply(preset);
            return m;
        }
    }
    return nullptr;
}
