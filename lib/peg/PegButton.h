#pragma once
#include "PegThing.h"

// A button: a thing with a selected (highlighted) state that a list sets on
// its selected item. The base draws its client in its colour.
class PegButton : public PegThing {
public:
    explicit PegButton(const PegRect& rect, uint16_t id = 0, uint16_t style = FF_NONE);
    ~PegButton() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;
    bool IsSelected() const { return m_selected; }
    // Redraws the button when the state changes.
    void SetSelected(bool selected);

private:
    bool m_selected;
};
