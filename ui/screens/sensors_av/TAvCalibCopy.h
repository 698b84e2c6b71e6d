#pragma once
#include <memory>

class TPgmCopyHolder;
class TPgmSettings;

// The program copy a Kir-Van or Kir-Vuko calibration works on: its own, or
// the one a settings menu lends it (which the menu stores when it closes).
// The own copy is stored only once an entry page put a value into it, so a
// wizard left early changes nothing and never writes a stale copy over what
// a PC or the sensor object stored meanwhile.
class TAvCalibCopy {
public:
    TAvCalibCopy();
    ~TAvCalibCopy();

    // lent null: a copy of its own, taken from the live program now.
    void Take(TPgmSettings* lent);
    TPgmSettings* Pgm() const { return m_pgm; }
    void Committed() { m_committed = true; }
    // Verify Yes: the own copy's changes, or the whole lent copy; false when
    // the program refused them (the live program stays).
    bool Store();
    // The wizard's end: the own copy stored if an entry committed into it.
    void End();

private:
    std::unique_ptr<TPgmCopyHolder> m_own;
    TPgmSettings* m_pgm;
    bool m_committed;
};
