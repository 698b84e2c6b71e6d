#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PegBrush.h"
#include "PegRect.h"

class PegThing;

// Records the drawing calls that reach the screen (at least one pixel inside
// the clip), so that tests can check what a window drew without comparing
// pictures. Geometry is the call's own, before clipping.
class PegDrawRecorder {
public:
    enum CallKindT : uint8_t { DRAW_TEXT, DRAW_RECT, DRAW_LINE, DRAW_CIRCLE, DRAW_BITMAP, DRAW_TILE };

    struct Call {
        CallKindT kind;
        const PegThing* thing;
        PegRect rect;       // text box, rectangle, line or circle bounds, bitmap box
        std::wstring text;  // DRAW_TEXT
        uint32_t fontId;    // DRAW_TEXT
        uint32_t colorId;   // DRAW_TEXT
        PegBrush brush;     // DRAW_RECT, DRAW_LINE, DRAW_CIRCLE
        uint32_t bitmapId;  // DRAW_BITMAP, DRAW_TILE
        PegRect box;        // DRAW_TEXT: the rectangle the text must fit in
        PegRect ink;        // DRAW_TEXT: the columns its glyphs ink (empty: none), rows as rect
    };

    // Texts on one line whose inked columns are closer than this (pixels)
    // run into each other; the blank sides of glyphs do not count.
    static constexpr int kTextGap = 3;

    void Add(const Call& call) { m_calls.push_back(call); }
    void Clear() { m_calls.clear(); }
    const std::vector<Call>& Calls() const { return m_calls; }

    std::vector<Call> Texts() const { return OfKind(DRAW_TEXT); }
    std::vector<Call> Bitmaps() const;  // DRAW_BITMAP and DRAW_TILE
    std::vector<Call> OfKind(CallKindT kind) const;
    std::vector<Call> By(const PegThing* thing) const;
    // The first text call whose text equals s, or null.
    const Call* FindText(const std::wstring& s) const;
    // One line per call, for failure messages.
    std::string Describe() const;
    // The fit faults of what was drawn, one line each: a text wider than its
    // box, a text on another text of its window (or its ink closer than
    // kTextGap to the other's on the same line), a text under a filled shape or a bitmap of a thing of
    // its window that is neither its ancestor nor its descendant, or across
    // a frame line. Call it on one full redraw of the screen.
    std::vector<std::string> FitFaults() const;

private:
    std::vector<Call> m_calls;
};
