/*
 * Answers two exact request strings, logon and measurement, with checksummed frames, and returns
 * an empty reply to anything else. The faults change single steps on the way.
 */
#include "TVukoSensorModel.h"

void TVukoSensorModel::Apply(const PresetT& preset) {
    TAsciiSensorModel::Apply(preset);
    // Kept here because Reply looks up the measured values at each request.
    m_values = preset;
}

std::string TVukoSensorModel::BootText() const { return Fault("boot") ? "{00,B,BOOT}\r\n" : ""; }

TAsciiSensorModel::ReplyT TVukoSensorModel::PowerUp() {
    // Talks a little after power-up, while the driver waits for silence.
    if (!Fault("boot")) return ReplyT();
    return ReplyT{{300, BootText()}};
}

std::string TVukoSensorModel::Frame(const std::string& body) const {
    // The extra letter enters the sum but not the frame, so only the checksum is off.
    const std::string ck = Fault("badck") ? Cksum(body + "x") : Cksum(body);
    return "{" + body + "#" + ck + "}\r\n";
}

TAsciiSensorModel::ReplyT TVukoSensorModel::Reply(const std::string& request) {
    ReplyT r;
    if (request == "{00,E#00D1}\r\n") {
        // 37 bytes with the line end.
        std::string logon = Frame("00,E,1.25,VK12345,7,03152014");
        // The first 30 characters end with the "#", so checksum, closing brace and line end are
        // missing.
        if (Fault("shortlogon")) logon = logon.substr(0, 30);
        r.push_back({0, logon});
    } else if (request == "{00,M,00.00#01F3}\r\n") {
        ++m_samples;
        // A DUZ ignores a preset temp.
        const std::string temp = m_duz ? std::string("-99.99") : Get(m_values, "temp", "18.25");
        r.push_back({0, Frame("00,M," + Get(m_values, "vel", "+1.234") + "," + Get(m_values, "lvl", "+5.678") + "," +
                              Get(m_values, "cond", "123.4") + "," + temp)});
    }
    return r;
}

std::string TVukoSensorModel::ValuesText() const {
    return std::string("kind ") + (m_duz ? "duz" : "kirvuko") + "\nsamples " + std::to_string(m_samples) + "\n";
}
