#pragma once
#include "PegButton.h"
#include "TString.h"

// A list row as the menus draw it: a label and a value, on a rounded
// selection box when selected.
class TBenchRow : public PegButton {
public:
    TBenchRow(int index);
    void Draw(const PegRect& invalid) override;

private:
    TString m_label;
    TString m_value;
};
