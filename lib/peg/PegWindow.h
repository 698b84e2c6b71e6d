#pragma once
#include "PegThing.h"

class PegVScroll;

// A window: a thing that fills its client area with its colour (a thin
// frame around it with FF_THIN) before its children draw.
class PegWindow : public PegThing {
public:
    explicit PegWindow(const PegRect& rect, uint16_t style = FF_NONE);
    explicit PegWindow(uint16_t style = FF_NONE);
    ~PegWindow() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;
    // The factory of the window's vertical scroll bar; the toolkit never
    // creates one on its own.
    virtual PegVScroll* CreateVScroll();
};
