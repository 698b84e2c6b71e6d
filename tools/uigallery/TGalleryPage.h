#pragma once
#include <functional>
#include <string>

#include "PegWindow.h"

// One picture of the gallery: a window over the whole screen whose drawing
// is a function; Save redraws it and writes the screen as a PNG file.
class TGalleryPage : public PegWindow {
public:
    using PaintT = std::function<void(PegThing&)>;

    explicit TGalleryPage(const PegRect& rect);
    void Draw(const PegRect& invalid) override;
    bool Save(const std::string& path, PaintT paint);

private:
    PaintT m_paint;
};
