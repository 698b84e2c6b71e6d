#pragma once
#include "PegThing.h"

// The thumb of a vertical scroll bar: the top bitmap, the fill bitmap
// repeated, the bottom bitmap.
class PegScrollThumb : public PegThing {
public:
    explicit PegScrollThumb(const PegRect& rect);
    ~PegScrollThumb() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;
};
