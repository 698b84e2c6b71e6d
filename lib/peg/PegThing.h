#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PegBrush.h"
#include "PegMessage.h"
#include "PegRect.h"
#include "PegResourceManager.h"

struct PegModelItem;

// The plain drawable thing: a rectangle on the screen with a client area,
// a parent and ordered children (the last on top; a thing deletes the
// children it still holds), an id, a frame style and a client colour id.
// A thing is visible while it is part of a shown tree: the show (PM_SHOW)
// and hide (PM_HIDE) notifications reach the children in order.
//
// Drawing happens in Draw, which the presentation manager calls for the
// things touching the invalid area, clipped to it; the drawing operations
// called at other times draw at once, clipped to the visible part.
class PegThing {
public:
    enum FrameStyleT : uint16_t { FF_NONE = 0x0001, FF_THIN = 0x0002 };

    explicit PegThing(const PegRect& rect, uint16_t id = 0, uint16_t style = FF_NONE);
    explicit PegThing(uint16_t id = 0, uint16_t style = FF_NONE);
    virtual ~PegThing();
    PegThing(const PegThing&) = delete;
    PegThing& operator=(const PegThing&) = delete;

    // Draws the thing inside the invalid area; the base draws the children.
    virtual void Draw(const PegRect& invalid);
    // The base handles the show, hide and parent-sized notifications.
    virtual int Message(const PegMessage& msg);
    virtual void Resize(const PegRect& rect);
    // Kind and texts for the window-model dump.
    virtual void Describe(PegModelItem& item) const;

    // Children. Add puts the child on top and shows it when this thing is
    // visible; Remove hides it and hands it back to the caller.
    void Add(PegThing* child);
    // As Add, but at the index in the children (past the end: on top).
    void Insert(PegThing* child, size_t index);
    PegThing* Remove(PegThing* child);
    PegThing* Parent() const { return m_parent; }
    const std::vector<PegThing*>& Children() const { return m_children; }

    const PegRect& Rect() const { return m_rect; }
    const PegRect& ClientRect() const { return m_client; }
    uint16_t Id() const { return m_id; }
    void SetId(uint16_t id) { m_id = id; }
    uint16_t Style() const { return m_style; }
    void SetStyle(uint16_t style);
    uint32_t Color() const { return m_color; }
    void SetColor(uint32_t colorId) { m_color = colorId; }
    bool IsVisible() const { return m_visible; }
    // The part of the thing that its ancestors leave on the screen.
    PegRect VisibleRect() const;

    // Marks the thing (or part of the screen) for redrawing after the
    // current message.
    void Invalidate();
    void Invalidate(const PegRect& r);

    // Drawing with colour ids and resources; unknown ids draw nothing.
    void Rectangle(const PegRect& r, const PegBrush& brush);
    void Line(int x1, int y1, int x2, int y2, const PegBrush& brush);
    void Circle(int cx, int cy, int radius, const PegBrush& brush);
    void Bitmap(const PegPoint& p, const PegBitmap* bitmap);
    // The bitmap repeated over the rectangle from its top-left corner.
    void BitmapFill(const PegRect& r, const PegBitmap* bitmap);
    // Text with its top-left corner at p, transparent background; count -1:
    // up to the terminating zero. box is the rectangle the text must fit in
    // (null: the thing's visible client area); the draw recorder keeps it.
    void DrawText(const PegPoint& p, const wchar_t* text, uint32_t colorId, uint32_t fontId, int count = -1,
                  const PegRect* box = nullptr);
    static int TextWidth(const wchar_t* text, uint32_t fontId, int count = -1);
    static int TextHeight(uint32_t fontId);

    // Timers count toolkit ticks; period 0 is a one-shot. Expiry queues a
    // PM_TIMER message (iData = id) for this thing.
    void SetTimer(uint16_t id, uint32_t first, uint32_t period);
    void KillTimer(uint16_t id);

protected:
    void DrawChildren(const PegRect& invalid);
    void SendToChildren(const PegMessage& msg);

    PegRect m_rect;
    PegRect m_client;
    uint32_t m_color;

private:
    friend class PegPresentationManager;
    class Pen;

    void Detach();

    PegThing* m_parent;
    std::vector<PegThing*> m_children;
    uint16_t m_id;
    uint16_t m_style;
    bool m_visible;

    static int m_drawPass;  // > 0 while the presentation manager redraws
};
