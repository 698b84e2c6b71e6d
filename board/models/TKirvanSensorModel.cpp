/*
 * Answers bracketed, checksummed ASCII requests with timed pieces of text. Reply passes each
 * request to Checked first, and one that fails gets an empty reply, which is silence. The body
 * then selects the logon, the storing of the limits, the data line or a computed spectrum.
 * DataLine works from the preset that Apply saved, and the faults alter or split what is sent.
 */
#include "TKirvanSensorModel.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* kLogon = "[KIR-VAN 450 SENSOR REV 2.05 S/N KV0012345678 CAL 03/15/2014]\r\n";
constexpr unsigned kBusyPauseMs = 1500;

// A well-formed request: "[" body "#" checksum "]".
bool Checked(const std::string& r, std::string& body) {
    const size_t hash = r.find('#');
    // The first '#' must be followed by exactly four checksum characters and the closing bracket,
    // hence hash + 6: "[U#0055]" has its hash at 2 and is 8 long. A body with a '#' of its own is
    // refused.
    if (r.size() < 7 || r[0] != '[' || r.back() != ']' || hash == std::string::npos || hash + 6 != r.size())
        return false;
    body = r.substr(1, hash - 1);
    return r.substr(hash + 1, 4) == TAsciiSensorModel::Cksum(body);
}

}  // namespace

void TKirvanSensorModel::Apply(const PresetT& preset) {
    TAsciiSensorModel::Apply(preset);
    m_values = preset;
}

std::string TKirvanSensorModel::Value(const char* key, const char* otherwise) const {
    return Get(m_values, key, otherwise);
}

std::string TKirvanSensorModel::DataLine() const {
    const double vel = std::strtod(Value("vel", "1.0").c_str(), nullptr);
    char count[8];
    // Masked to 16 bits so that the field stays four hex digits wide: 200 becomes 00C8.
    std::snprintf(count, sizeof count, "%04X", static_cast<unsigned>(std::strtoul(Value("count", "200").c_str(), nullptr, 10)) & 0xFFFF);
    char temp[16];
    // The line carries the temperature 20 above the preset value: 25.0 is sent as 45.00.
    std::snprintf(temp, sizeof temp, "%.2f", std::strtod(Value("temp", "25.0").c_str(), nullptr) + 20.0);
    char v[16];
    std::snprintf(v, sizeof v, "%+.3f", vel);
    const std::string body = std::string("R ") + v + " 0 " + Value("dist", "6.00") + " " + Value("mindist", "5.90") +
                             " " + Value("maxdist", "6.10") + " 0 " + count + " 0 " + temp + " 0 0 " +
                             Value("surcharge", "1.0") + " " + Value("pmr", "50.00") + " " + Value("nos", "20.00") +
                             " ";
    std::string ck = Cksum(body);
    if (Fault("badck")) ck = Cksum(body + "x");
    return "[" + body + "#" + ck + (Fault("ckbracket") ? "]" : " ]") + "\r\n";
}

TAsciiSensorModel::ReplyT TKirvanSensorModel::Reply(const std::string& request) {
    std::string body;
    if (!Checked(request, body)) return ReplyT();
    ReplyT r;
    const std::string boot = m_afterPower && Fault("boot") ? "BOOT 2.10 ready\r\n" : "";
    if (body == "U") {
        std::string logon = kLogon;
        if (Fault("shortlogon")) logon = logon.substr(0, 40) + "]\r\n";
        r.push_back({0, boot + logon});
    } else if (body.compare(0, 5, "B398E") == 0 && body.size() == 17 && body.compare(9, 4, "398F") == 0) {
        // The 17 characters are B398E, four of the first limit, 398F and four of the second.
        m_limits = body.substr(5, 4) + "/" + body.substr(13, 4);
        r.push_back({0, boot + "!\r\n>"});
    } else if (body == "R") {
        if (Fault("busy")) {
            r.push_back({0, boot + "!"});
            r.push_back({kBusyPauseMs, DataLine()});
        } else {
            r.push_back({0, boot + DataLine()});
        }
    } else if (body == "F") {
        std::string spectrum = "FF";
        char w[8];
        for (unsigned i = 0; i < 1026; ++i) {
            std::snprintf(w, sizeof w, "%04X", (i * 7) & 0xFFFF);
            spectrum += w;
        }
        r.push_back({0, boot + "[" + spectrum + "#" + Cksum(spectrum) + "]"});
    }
    return r;
}

std::string TKirvanSensorModel::ValuesText() const { return "fft_limits " + m_limits + "\n"; }
