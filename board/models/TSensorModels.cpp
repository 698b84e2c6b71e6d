/*
 * Builds the sensor models that can be plugged into the bus and translates preset text into their
 * settings. Make looks the name up in a table of factory functions, constructs the model and
 * applies the preset at once; later preset changes go through Apply alone. The adapters here pass
 * requests to a simulated sensor, then let the preset's faults alter the reply, so a faulty sensor
 * still acts on what it receives. The level and velocity sensors share one template that also
 * supplies their clock.
 */
#include "TSensorModels.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "TAsciiBusModel.h"
#include "TKirvanSensorModel.h"
#include "TModelClock.h"
#include "TPhSensorModel.h"
#include "TRt5100Sim.h"
#include "TRt5200Sim.h"
#include "TRt5300Sim.h"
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

// "2000,,2100" gives two values because empty items are skipped. An item that is not a number
// gives 0, and an empty list gives no values.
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
    // The counter is wider than a register number so that the loop can end when last is 65535.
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
        // Noise replaces only an answer that exists: a request the sensor ignores stays
        // unanswered, and silent wins when both are set.
        if (noise && !reply.empty()) reply = {0x55, 0xAA, 0x5A, 0xA5, 0x00};
        return true;
    }
    bool silent = false;
    bool noise = false;
};

class TPhBusModel : public TSensorModel {
public:
    // The id is read only here, so changing it in the preset of a plugged sensor has no effect
    // until the sensor is plugged again.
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
        // A "readings" list takes precedence over "ph".
        if (p.count("readings")) {
            m_ph.SetReadings(Floats(p.at("readings")));
        } else {
            m_ph.SetPh(std::strtof(Get(p, "ph", "7.0").c_str(), nullptr));
        }
        m_ph.SetTemperature(std::strtof(Get(p, "temp", "20.0").c_str(), nullptr));
        std::vector<std::uint16_t> states;
        for (float f : Floats(Get(p, "next_states", ""))) states.push_back(static_cast<std::uint16_t>(f));
        // Unlike the temperature, which falls back to 20.0, the next states and the status are
        // left as they were when their keys are missing.
        if (!states.empty()) m_ph.SetNextStates(states);
        if (p.count("status")) m_ph.SetResultStatus(static_cast<std::uint16_t>(std::atoi(p.at("status").c_str())));
    }
    std::string StateText() override {
        std::string codes;
        for (std::uint16_t c : m_ph.Codes()) codes += (codes.empty() ? "" : " ") + std::to_string(c);
        return "measure_reads " + std::to_string(m_ph.MeasurementReads()) + "\ncodes " + codes + "\naddress " +
               std::to_string(m_ph.Sim().Address()) + "\n" + Registers(m_ph.Sim(), 0, 103);
    }

private:
    TPhSensorModel m_ph;
    TFaults m_faults;
};

class TSmartBusModel : public TSensorModel {
public:
    // As with the pH sensor, the id counts only at construction; a later preset changes just the
    // faults.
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

// Base 0 accepts decimal, 0x and octal text: "0x87" gives 135, but "010" gives 8. Values above
// 65535 keep their low 16 bits.
std::uint16_t U16(const PresetT& p, const char* key, const char* otherwise) {
    return static_cast<std::uint16_t>(std::strtoul(Get(p, key, otherwise).c_str(), nullptr, 0));
}

float F32(const PresetT& p, const char* key, const char* otherwise) {
    return std::strtof(Get(p, key, otherwise).c_str(), nullptr);
}

// Only the exact text "1" switches a flag on; "true" or "01" leaves it off.
bool On(const PresetT& p, const char* key) { return Get(p, key, "0") == "1"; }

// A level sensor's register map with the faults every model takes; its
// clock (milliseconds since the model was plugged, at the program's pace)
// starts before the map that may read it.
template <class Sim>
class TMapBusModel : public TSensorModel {
public:
    Bytes Answer(const Bytes& request) override {
        // The map handles the request before the faults are applied, so a write to a silent sensor
        // still takes effect.
        Bytes r = m_sim.Answer(request);
        m_faults.Filter(r);
        return r;
    }
    void Apply(const PresetT& p) override {
        m_faults.Apply(p);
        Readings(p);
    }

protected:
    // For simulators without a clock. A template's members are compiled only when used, so Sim
    // needs to support just the constructor its adapter calls.
    explicit TMapBusModel(const typename Sim::PresetStruct& preset) : m_sim(preset) { m_sim.Map().KeepHistory(false); }
    // The bool only selects this constructor; its value is not read. The callback holds this
    // object's address, so the model must stay where it was built, as it does behind the
    // unique_ptr from MakeModel.
    TMapBusModel(const typename Sim::PresetStruct& preset, bool /*clocked*/)
        : m_sim(preset, [this] { return static_cast<std::uint32_t>(m_clock.Ms()); }) {
        m_sim.Map().KeepHistory(false);
    }
    // Values of a preset read again.
    virtual void Readings(const PresetT& p) = 0;

    // Must stay declared before m_sim: members are built in this order, and the RT5200 simulator
    // already reads the clock in its constructor.
    TModelClock m_clock;
    Sim m_sim;
    TFaults m_faults;
};

// RT5200: "model", "firmware", "temp" (degrees C), "distance" (counts, one
// or a list taken in turn), "inches" (the same in inches), "zero=1" (no echo), "spike=1" (far beyond the
// zero-level distance), "frozen=1" (the sequence number stands still),
// "answer248=1" (a device that answers the wake-up).
class TRt5200BusModel : public TMapBusModel<TRt5200Sim> {
public:
    explicit TRt5200BusModel(const PresetT& p) : TMapBusModel(Preset(p), true) {}
    void PowerLost() override {}
    std::string StateText() override {
        return "address 1\nseq " + std::to_string(m_sim.Map().Register(521)) + "\nperiod_ms " +
               std::to_string(m_sim.SamplePeriodMs()) + "\n" + m_sim.Map().StateLines();
    }

private:
    void Readings(const PresetT& p) override { m_sim.Apply(Preset(p)); }
    // Static because its result goes to the base constructor, before this object's own part
    // exists. The distance keys override one another in the order of the code: "inches" beats
    // "distance", "zero" beats both and "spike" beats them all.
    static TRt5200Sim::PresetStruct Preset(const PresetT& p) {
        TRt5200Sim::PresetStruct s;
        s.model = U16(p, "model", "1000");
        s.firmware = U16(p, "firmware", "12");
        s.temperatureC = F32(p, "temp", "20");
        s.distances.clear();
        for (float f : Floats(Get(p, "distance", "2000"))) s.distances.push_back(static_cast<std::uint16_t>(f));
        // Distances in inches, in the counts of the preset's model.
        const float perCount = TRt5200Sim::InchesPerCount(s.model);
        // A model without a known count length ignores "inches" and keeps the "distance" values,
        // which also avoids a division by zero.
        if (p.count("inches") != 0 && perCount > 0) {
            s.distances.clear();
            for (float f : Floats(Get(p, "inches", ""))) {
                // 10 inches is 2955 counts for model 1000 and 1478 for model 3000, whose counts
                // are twice as long.
                s.distances.push_back(static_cast<std::uint16_t>(std::lround(f / perCount)));
            }
        }
        if (On(p, "zero")) s.distances = {0};
        if (On(p, "spike")) s.distances = {65000};
        s.frozenSequence = On(p, "frozen");
        s.answerAt248 = On(p, "answer248");
        return s;
    }
};

// RT5300: "level" (cm), "uncal" (what it measures before its user
// calibration, cm; else the level), "status" (the alarm bits), "id" (device
// id), "fail" (a command code left unanswered). A user calibration becomes
// the level; the state lists the command codes seen ("codes 4 10").
class TRt5300BusModel : public TMapBusModel<TRt5300Sim> {
public:
    explicit TRt5300BusModel(const PresetT& p) : TMapBusModel(Preset(p)) {}
    Bytes Answer(const Bytes& request) override {
        // Checked before the map sees the request, so a refused write changes no register and adds
        // no command code. The "silent" fault differs: there the request is carried out and only
        // the reply is lost.
        if (m_sim.Refuses(request)) return {};
        return TMapBusModel::Answer(request);
    }
    void PowerLost() override { m_sim.PowerLost(); }
    std::string StateText() override {
        std::string codes = "codes";
        for (std::uint8_t c : m_sim.Codes()) codes += " " + std::to_string(c);
        return "address " + std::to_string(m_sim.Map().Address()) + "\n" + codes + "\n" + m_sim.Map().StateLines();
    }

private:
    // Only the values set in Preset below can change on a running sensor. The rate, purge and
    // adjustment settings keep what the bus wrote.
    void Readings(const PresetT& p) override { m_sim.ApplyReadings(Preset(p)); }
    static TRt5300Sim::PresetStruct Preset(const PresetT& p) {
        TRt5300Sim::PresetStruct s;
        s.levelCm = F32(p, "level", "25.4");
        s.uncalibratedCm = F32(p, "uncal", "-1");
        s.failCode = static_cast<std::uint8_t>(U16(p, "fail", "0"));
        // Parsed directly because the status has 32 bits and U16 would drop the upper half:
        // "0x10000" must give 65536, not 0.
        s.status = static_cast<std::uint32_t>(std::strtoul(Get(p, "status", "0").c_str(), nullptr, 0));
        s.deviceId = U16(p, "id", "135");
        return s;
    }
};

// RT5100: "id" (device id), "velocity" (ft/s), "level" (inches), "temp",
// "file" (registers of data file 22), "never_ready=1"; a measurement is
// busy for the time its written settings give.
class TRt5100BusModel : public TMapBusModel<TRt5100Sim> {
public:
    explicit TRt5100BusModel(const PresetT& p) : TMapBusModel(Preset(p), true) {}
    void PowerLost() override { m_sim.PowerLost(); }
    std::string StateText() override {
        return "address " + std::to_string(m_sim.Address()) + "\nmeasurements " + std::to_string(m_sim.Measurements()) +
               "\nmeasurement_ms " + std::to_string(m_sim.MeasurementMs()) + "\n" + m_sim.Map().StateLines();
    }

private:
    void Readings(const PresetT& p) override { m_sim.Apply(Preset(p)); }
    static TRt5100Sim::PresetStruct Preset(const PresetT& p) {
        TRt5100Sim::PresetStruct s;
        s.deviceId = U16(p, "id", "128");
        s.velocity = F32(p, "velocity", "1.5");
        s.level = F32(p, "level", "8");
        // The raw level has no key of its own and follows "level", so it must be copied after that
        // is read: "level=10" sets both to 10.
        s.rawLevel = s.level;
        s.temperature = F32(p, "temp", "18");
        s.fileRegisters = U16(p, "file", "300");
        s.neverReady = On(p, "never_ready");
        return s;
    }
};

// Gives each adapter class a plain function of the same signature, so that its address can stand
// in the table below.
template <class M>
std::unique_ptr<TSensorModel> MakeModel(const PresetT& p) {
    return std::unique_ptr<TSensorModel>(new M(p));
}

// Takes no values from the preset here; Make still passes the preset to the finished model's
// Apply. The outer model takes ownership of the inner one.
std::unique_ptr<TSensorModel> MakeKirvan(const PresetT&) {
    return std::unique_ptr<TSensorModel>(new TAsciiBusModel(std::unique_ptr<TAsciiSensorModel>(new TKirvanSensorModel)));
}

// The flag is a template parameter because the table's functions take only a preset; "kirvuko" and
// "duz" are the same model class built with false and true.
template <bool kDuz>
std::unique_ptr<TSensorModel> MakeVuko(const PresetT&) {
    return std::unique_ptr<TSensorModel>(new TAsciiBusModel(std::unique_ptr<TAsciiSensorModel>(new TVukoSensorModel(kDuz))));
}

}  // namespace

// The names are those written after '=' in the sensors file and must match exactly, including
// case. A new model needs only a line here and a factory function.
const TSensorModels::EntryT TSensorModels::kModels[] = {
    {"ph", &MakeModel<TPhBusModel>},
    {"smart", &MakeModel<TSmartBusModel>},
    {"kirvan", &MakeKirvan},
    {"kirvuko", &MakeVuko<false>},
    {"duz", &MakeVuko<true>},
    {"rt5200", &MakeModel<TRt5200BusModel>},
    {"rt5300", &MakeModel<TRt5300BusModel>},
    {"rt5100", &MakeModel<TRt5100BusModel>},
};

std::unique_ptr<TSensorModel> TSensorModels::Make(const std::string& name, const TSensorModel::PresetT& preset) {
    for (const EntryT& e : kModels) {
        if (name == e.name) {
            std::unique_ptr<TSensorModel> m = e.make(preset);
            // Needed even though the constructors get the preset: the pH and smart adapters read
            // just their id from it there, and the template's adapters do not set their faults
            // until now.
            m->Apply(preset);
            return m;
        }
    }
    // An unknown name is not an error here: the bus then treats the port as having no model and
    // leaves its frames to the peer.
    return nullptr;
}
