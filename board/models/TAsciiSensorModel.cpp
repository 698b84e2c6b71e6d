/*
 * Handles what comes before a sensor's own protocol: Answer logs the frame, checks the preset for
 * silence and then asks the derived Reply. Apply replaces the preset whole, so a key left out
 * falls back to its default.
 */
#include "TAsciiSensorModel.h"

#include <cstdio>

TAsciiSensorModel::ReplyT TAsciiSensorModel::Answer(const Bytes& request, std::uint64_t nowMs) {
    std::string text(request.begin(), request.end());
    std::string shown;
    for (char c : text) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    // Logged before the fault check, so StateText also shows what a silent sensor was sent.
    m_frames.push_back("t=" + std::to_string(nowMs) + " " + shown);
    if (m_frames.size() > 200) m_frames.erase(m_frames.begin());
    if (Fault("silent")) return ReplyT();
    ReplyT r = Reply(text);
    // Cleared only after Reply, which can thus tell the first request since power-up; a silenced
    // request leaves it set.
    m_afterPower = false;
    return r;
}

void TAsciiSensorModel::Apply(const PresetT& preset) { m_preset = preset; }

std::string TAsciiSensorModel::StateText() const {
    std::string out;
    for (const std::string& f : m_frames) out += "frame " + f + "\n";
    return out + ValuesText();
}

std::string TAsciiSensorModel::Cksum(const std::string& body) {
    unsigned sum = 0;
    // "AB" sums to 65 + 66 = 131 and gives "0083"; unsigned char keeps bytes above 127 positive.
    for (unsigned char c : body) sum += c;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", sum & 0xFFFF);
    return buf;
}

std::string TAsciiSensorModel::Get(const PresetT& p, const char* key, const char* otherwise) {
    auto it = p.find(key);
    return it != p.end() ? it->second : otherwise;
}

bool TAsciiSensorModel::Fault(const char* name) const { return Get(m_preset, name, "0") == "1"; }

size_t TAsciiSensorModel::FrameLength(const Bytes& pending) {
    if (pending.empty()) return 0;
    // Stray bytes come off one at a time: "x[a]" gives 1, and the "[a]" left over gives 3.
    if (pending[0] != '[' && pending[0] != '{') return 1;
    const std::uint8_t end = pending[0] == '[' ? ']' : '\n';
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i] == end) return i + 1;
    }
    return 0;
}
