#pragma once
#include "TSpinner.h"
#include "Types.h"

// A duration as hour digits (one to three, by the maximum) and minutes.
class TMinutesSpinner : public TSpinner {
public:
    // The bounds in either order.
    TMinutesSpinner(unsigned long minutes, unsigned long bound1, unsigned long bound2);

    TString Error() override;
    // The bounds as durations (passed as 16-bit minute counts).
    TString Range() override;
    void BuildSpinList(char force) override;
    char Validate() override;
    float CurrentNumericValue() const override { return static_cast<float>(m_minutes); }
    u32 Minutes() const { return m_minutes; }

private:
    bool InRange() const { return m_minutes >= m_min && m_minutes <= m_max; }

    u32 m_minutes;
    u32 m_min;
    u32 m_max;
};
