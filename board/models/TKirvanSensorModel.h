#pragma once
#include "TAsciiSensorModel.h"

// The Kir-Van of the host board: silent until "[U#0055]", then answers the
// logon, the FFT limits, the data line and the spectrum. Preset values
// vel, dist, mindist, maxdist, count (distance readings), temp (degrees C),
// surcharge (raw), pmr, nos; faults busy (a "!" and the line over a second
// later), boot (a boot message before the first reply after power-up),
// badck (a wrong checksum), ckbracket (the checksum followed by "]"),
// shortlogon and silent.
class TKirvanSensorModel : public TAsciiSensorModel {
public:
    void Apply(const PresetT& preset) override;
    // The data line of the current values.
    std::string DataLine() const;

protected:
    ReplyT Reply(const std::string& request) override;
    std::string ValuesText() const override;

private:
    std::string Value(const char* key, const char* otherwise) const;

    PresetT m_values;
    std::string m_limits;
};
