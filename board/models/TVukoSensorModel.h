#pragma once
#include "TAsciiSensorModel.h"

// The Kir-Vuko of the host board, and as a DUZ (temperature "-99.99") the
// surcharge velocity sensor of a Kir-Van. Preset values vel, lvl, cond,
// temp; faults boot (talks after power-up, so the driver waits for
// silence), badck, shortlogon and silent.
class TVukoSensorModel : public TAsciiSensorModel {
public:
    explicit TVukoSensorModel(bool duz) : m_duz(duz) {}
    void Apply(const PresetT& preset) override;
    // Bytes the sensor sends on its own after power-up (the boot fault).
    std::string BootText() const;
    ReplyT PowerUp() override;

protected:
    ReplyT Reply(const std::string& request) override;
    std::string ValuesText() const override;

private:
    std::string Frame(const std::string& body) const;

    bool m_duz;
    PresetT m_values;
    unsigned m_samples = 0;
};
