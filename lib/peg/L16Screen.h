#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PegRect.h"
#include "PegResourceTypes.h"

class PegDrawRecorder;

// Where the screen driver copies its memory surface: kind 0 is the hardware
// (video) surface.
struct DrawSurface {
    int bitsPerPixel = 16;
    int bytesPerPixel = 2;
    uint8_t* address = nullptr;
    int verticalOffset = 0;  // rows added to every copied row
};

// The toolkit's 256-colour palette; at 16 bits per pixel it has no visible
// effect (the driver loads it for completeness).
extern const std::array<uint32_t, 256> DefPalette256;

// The 16-bit screen driver base: a full-size RGB565 memory surface that all
// drawing goes to, clipped to the current clip rectangle, and an accumulated
// invalid rectangle that MemoryToScreen copies to the hardware surface.
class L16Screen {
public:
    struct Stats {
        uint64_t pixelsDrawn = 0;
        uint64_t pixelsCopied = 0;
        uint64_t copies = 0;
    };

    explicit L16Screen(const PegRect& rect);
    virtual ~L16Screen();
    L16Screen(const L16Screen&) = delete;
    L16Screen& operator=(const L16Screen&) = delete;

    // Describes the surface of the given kind; the base has no hardware.
    virtual void InitHardwareSurface(int width, int height, DrawSurface* surface, int kind);
    // Copies the invalid rectangle, row by row, to the hardware surface.
    virtual void MemoryToScreen();
    virtual uint8_t* GetVideoAddress();

    // Called once by the framework after construction.
    void Init();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PegRect ScreenRect() const { return PegRect(0, 0, m_width - 1, m_height - 1); }
    const uint16_t* Surface() const { return m_surface.data(); }
    uint16_t Pixel(int x, int y) const;
    const DrawSurface& Hardware() const { return m_hardware; }

    // Separate areas kept apart (up to kMaxAreas), so that two rows and the
    // prompt bar are redrawn and copied without what lies between them.
    static constexpr size_t kMaxAreas = 4;
    // Areas to redraw (Invalidate) and areas drawn outside a redraw that
    // still need copying (Drawn); Flush copies both and clears them.
    void Invalidate(const PegRect& r);
    void Drawn(const PegRect& r);
    // The union of the areas to redraw.
    PegRect InvalidRect() const;
    const std::vector<PegRect>& InvalidAreas() const { return m_redraw; }
    // The areas to redraw, handed over for drawing (and later copying).
    std::vector<PegRect> TakeInvalidAreas();
    PegRect TakeInvalid();
    void Flush();
    // The union of the areas the last Flush copied.
    const PegRect& LastCopied() const { return m_lastCopied; }

    void SetClip(const PegRect& r) { m_clip = r & ScreenRect(); }
    const PegRect& Clip() const { return m_clip; }

    // Pixel primitives in RGB565, clipped to the clip rectangle.
    void FillRect(const PegRect& r, uint16_t color);
    void Line(int x1, int y1, int x2, int y2, uint16_t color, int width);
    // A disc of radius r (outline ring of width w in outline, the inside in
    // fill when filled).
    void Circle(int cx, int cy, int r, uint16_t outline, int width, bool filled, uint16_t fill);
    void Bitmap(int x, int y, const PegBitmap& bitmap);
    // Draws count characters with the top of the text at y; returns the
    // advance. Characters without a glyph draw a box.
    int Text(int x, int y, const wchar_t* text, int count, const PegFont& font, uint16_t color);

    PegDrawRecorder* Recorder() const { return m_recorder; }
    void SetRecorder(PegDrawRecorder* recorder) { m_recorder = recorder; }
    Stats& Statistics() { return m_stats; }

protected:
    PegRect m_invalid;  // what MemoryToScreen copies
    DrawSurface m_hardware;

private:
    void Put(int x, int y, uint16_t color);
    void Span(int x1, int x2, int y, uint16_t color);

    int m_width;
    int m_height;
    std::vector<uint16_t> m_surface;
    std::vector<PegRect> m_redraw;
    std::vector<PegRect> m_drawn;
    PegRect m_clip;
    PegRect m_lastCopied;
    PegDrawRecorder* m_recorder = nullptr;
    Stats m_stats;
};
