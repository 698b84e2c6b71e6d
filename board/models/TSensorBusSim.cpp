/*
 * Connects the program's bus bytes to the sensor models through files under one root directory.
 * Take rereads the configuration, finds the selected port, brings its supply up to date, cuts the
 * bytes into whole requests and collects the model's answers. Due polls the plugged models for
 * bytes they send later, but does not reread the configuration, so a swap or new preset shows at
 * the next Take. Both record traffic in the port's log, which goes into its state file.
 */
#include "TSensorBusSim.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TSensorModels.h"

namespace {

// Counts rx and tx lines together, so 1200 lines hold 600 answered requests.
constexpr size_t kLogLines = 1200;  // a whole RT5200 burst of the default program

std::string Hex(const std::vector<unsigned char>& b) {
    std::string s;
    char x[4];
    for (unsigned char c : b) {
        std::snprintf(x, sizeof x, "%02X", c);
        s += x;
    }
    return s;
}

// Splits each line at its first '=', so "a=b=c" gives key "a" and value "b=c". Spaces are kept,
// and the last of several lines with the same key wins.
TSensorModel::PresetT ParsePreset(const std::string& text) {
    TSensorModel::PresetT p;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        p[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return p;
}

}  // namespace

TSensorBusSim::TSensorBusSim(const std::string& root) : m_root(root) {
    Reload();
}

TSensorBusSim::~TSensorBusSim() = default;

// A file that can't be opened reads as empty text, which the callers take as no models, an empty
// preset, a low select line or no supply.
std::string TSensorBusSim::ReadText(const std::string& path) const {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TSensorBusSim::Stamp() { return std::to_string(m_clock.Ms()); }

bool TSensorBusSim::WriteSensors(const std::string& root, const std::vector<std::string>& entries) {
    std::error_code ec;
    std::filesystem::create_directories(root + "/board", ec);
    std::string text;
    for (const std::string& e : entries) {
        const size_t eq = e.find('=');
        // The '=' must be the second character, which also rejects an empty entry before its first
        // character is read. One bad entry returns before the file is opened, so the old list
        // stays.
        if (eq != 1 || e[0] < '0' || e[0] > '3') return false;
        text += e + "\n";
    }
    std::ofstream(root + "/board/sensors") << text;
    return true;
}

void TSensorBusSim::Reload() {
    const std::string sensors = ReadText(m_root + "/board/sensors");
    std::string names[4];
    std::stringstream in(sensors);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() >= 3 && line[1] == '=' && line[0] >= '0' && line[0] <= '3') names[line[0] - '0'] = line.substr(2);
    }
    for (unsigned p = 0; p < 4; ++p) {
        TPortT& port = m_ports[p];
        const std::string preset = ReadText(m_root + "/board/chips/sensor" + std::to_string(p) + ".preset");
        // A name for which no model could be made leaves the sensor null, so it is tried again at
        // each reload. Make already applies the preset; the text is kept only to notice later
        // changes.
        if (names[p] != port.model || (port.sensor == nullptr && !names[p].empty())) {
            // Plugged, swapped or unplugged.
            port.model = names[p];
            port.sensor = names[p].empty() ? nullptr : TSensorModels::Make(names[p], ParsePreset(preset));
            port.presetText = preset;
            // Half a request meant for the old model must not be joined to bytes for the new one.
            port.pending.clear();
        } else if (port.sensor != nullptr && preset != port.presetText) {
            // The running model is kept, so a changed preset does not undo what the bus has
            // written to it.
            port.sensor->Apply(ParsePreset(preset));
            port.presetText = preset;
        }
    }
    m_sensorsText = sensors;
}

unsigned TSensorBusSim::SelectedPort() const {
    // Only the first character counts, so a trailing newline does no harm. gpio2 is bit 0 and
    // gpio40 bit 1: low and high select port 2.
    auto bit = [this](const char* gpio) { return ReadText(m_root + "/sys/class/gpio/" + gpio + "/value").rfind('1', 0) == 0; };
    return (bit("gpio2") ? 1u : 0u) | (bit("gpio40") ? 2u : 0u);
}

bool TSensorBusSim::Powered(unsigned port) const {
    std::stringstream in(ReadText(m_root + "/board/sensor_power"));
    std::string line;
    while (std::getline(in, line)) {
        // Expects lines such as "2 on"; the first line for the port decides, and a port without a
        // line is off.
        if (line.size() >= 4 && line[0] == static_cast<char>('0' + port)) return line.compare(2, 2, "on") == 0;
    }
    return false;
}

bool TSensorBusSim::Take(const Bytes& bytes, Bytes& reply) {
    Reload();
    const unsigned p = SelectedPort();
    TPortT& port = m_ports[p];
    if (port.sensor == nullptr) return false;
    const bool powered = Powered(p);
    // Must come before the answers: a sensor that lost its supply since the last frame has to
    // forget its address first.
    Supply(port, powered);
    port.pending.insert(port.pending.end(), bytes.begin(), bytes.end());
    for (;;) {
        const size_t n = port.sensor->RequestLength(port.pending);
        // An incomplete request waits in pending for the next call. Two requests that arrive
        // together are both answered, in order.
        if (n == 0 || n > port.pending.size()) break;
        const Bytes frame(port.pending.begin(), port.pending.begin() + static_cast<long>(n));
        port.pending.erase(port.pending.begin(), port.pending.begin() + static_cast<long>(n));
        // Without supply the request is still consumed and logged but gets no answer. Take returns
        // true all the same, so the peer does not see it.
        const Bytes answer = powered ? port.sensor->Answer(frame) : Bytes();
        port.log.push_back("rx " + Stamp() + " " + Hex(frame));
        if (!answer.empty()) port.log.push_back("tx " + Stamp() + " " + Hex(answer));
        while (port.log.size() > kLogLines) port.log.erase(port.log.begin());
        reply.insert(reply.end(), answer.begin(), answer.end());
    }
    WriteState(p);
    return true;
}

void TSensorBusSim::Supply(TPortT& port, bool powered) {
    // Acts on changes only, so repeated calls with the same state do nothing. The port must have a
    // sensor.
    if (port.powered && !powered) port.sensor->PowerLost();
    if (!port.powered && powered) port.sensor->PowerGained();
    port.powered = powered;
}

void TSensorBusSim::Due(Bytes& out) {
    for (unsigned p = 0; p < 4; ++p) {
        TPortT& port = m_ports[p];
        if (port.sensor == nullptr) continue;
        const bool powered = Powered(p);
        Supply(port, powered);
        // The bytes are fetched before the port is checked, so what falls due while another port
        // is selected is dropped, not held back.
        const Bytes later = port.sensor->Due();
        if (later.empty()) continue;
        // Only while the port is still selected and powered does it reach the bus.
        if (SelectedPort() != p || !powered) continue;
        port.log.push_back("tx " + Stamp() + " " + Hex(later));
        while (port.log.size() > kLogLines) port.log.erase(port.log.begin());
        out.insert(out.end(), later.begin(), later.end());
        WriteState(p);
    }
}

void TSensorBusSim::WriteState(unsigned p) {
    TPortT& port = m_ports[p];
    std::string text = "model " + port.model + "\npowered " + (port.powered ? "1" : "0") + "\n";
    text += port.sensor->StateText();
    for (const std::string& l : port.log) text += l + "\n";
    const std::string path = m_root + "/board/chips/sensor" + std::to_string(p) + ".state";
    const std::string tmp = path + ".tmp";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the rename. A reader of the state file then finds the old or the new text, not a part of
    // one.
    std::ofstream(tmp) << text;
    std::rename(tmp.c_str(), path.c_str());
}
