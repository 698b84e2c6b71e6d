/*
 * Answers questions about a recorded list of drawing calls and looks for layout faults in it. The
 * query methods scan the list in recording order and hand out copies, except FindText, which
 * points into the list. FitFaults makes three passes over the texts: against their own box,
 * against each other, and against the shapes of the same window. The helpers in the unnamed
 * namespace supply the window and ancestry tests and the areas a shape blocks.
 */
#include "PegDrawRecorder.h"

#include <sstream>

#include "PegThing.h"

namespace {

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

std::string Box(const PegRect& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

// The top-level window of a thing: the ancestor right under the root.
const PegThing* Window(const PegThing* t) {
    // The root has no parent and comes back unchanged; calls without a thing all give null and so
    // count as one window.
    if (t == nullptr) return nullptr;
    while (t->Parent() != nullptr && t->Parent()->Parent() != nullptr) t = t->Parent();
    return t;
}

// A thing counts as above itself, so Related also holds between a thing and itself.
bool Above(const PegThing* ancestor, const PegThing* t) {
    for (const PegThing* p = t; p != nullptr; p = p->Parent()) {
        if (p == ancestor) return true;
    }
    return false;
}

bool Related(const PegThing* a, const PegThing* b) { return Above(a, b) || Above(b, a); }

// The pixels a drawn shape covers that a text must keep clear of: a filled
// shape or a bitmap whole, an outline its frame lines.
std::vector<PegRect> Covered(const PegDrawRecorder::Call& c, bool neighbour) {
    std::vector<PegRect> out;
    const PegRect& r = c.rect;
    switch (c.kind) {
    case PegDrawRecorder::DRAW_BITMAP:
        if (neighbour) out.push_back(r);
        break;
    case PegDrawRecorder::DRAW_RECT:
        // A filled rectangle of the text's own or a related thing is the background it stands on,
        // so it blocks nothing; an unfilled frame blocks its lines whoever drew it.
        if (neighbour && c.brush.Filled()) {
            out.push_back(r);
        } else if (c.brush.width > 0 && !c.brush.Filled()) {
            const int w = c.brush.width;
            // Edges are inclusive: with top 10, bottom 50 and width 2, the first two strips cover
            // rows 10 to 11 and 49 to 50.
            out.push_back(PegRect(r.left, r.top, r.right, r.top + w - 1));
            out.push_back(PegRect(r.left, r.bottom - w + 1, r.right, r.bottom));
            out.push_back(PegRect(r.left, r.top, r.left + w - 1, r.bottom));
            out.push_back(PegRect(r.right - w + 1, r.top, r.right, r.bottom));
        }
        break;
    default:
        break;
    }
    return out;
}

}  // namespace

std::vector<PegDrawRecorder::Call> PegDrawRecorder::OfKind(CallKindT kind) const {
    std::vector<Call> out;
    for (const Call& c : m_calls) {
        if (c.kind == kind) out.push_back(c);
    }
    return out;
}

std::vector<PegDrawRecorder::Call> PegDrawRecorder::Bitmaps() const {
    std::vector<Call> out;
    for (const Call& c : m_calls) {
        if (c.kind == DRAW_BITMAP || c.kind == DRAW_TILE) out.push_back(c);
    }
    return out;
}

std::vector<PegDrawRecorder::Call> PegDrawRecorder::By(const PegThing* thing) const {
    std::vector<Call> out;
    for (const Call& c : m_calls) {
        if (c.thing == thing) out.push_back(c);
    }
    return out;
}

// The pointer leads into m_calls, so a later Add or Clear can invalidate it.
const PegDrawRecorder::Call* PegDrawRecorder::FindText(const std::wstring& s) const {
    for (const Call& c : m_calls) {
        if (c.kind == DRAW_TEXT && c.text == s) return &c;
    }
    return nullptr;
}

std::string PegDrawRecorder::Describe() const {
    // Indexed by CallKindT, so the order must match the enum.
    static const char* const kNames[] = {"text", "rect", "line", "circle", "bitmap", "tile"};
    std::ostringstream out;
    for (const Call& c : m_calls) {
        out << kNames[c.kind] << " (" << c.rect.left << "," << c.rect.top << ")-(" << c.rect.right << ","
            << c.rect.bottom << ")";
        if (c.kind == DRAW_TEXT) {
            out << " font " << c.fontId << " colour " << c.colorId << " \"";
            for (wchar_t ch : c.text) out << (ch < 0x80 ? static_cast<char>(ch) : '?');
            out << "\"";
        } else if (c.kind == DRAW_BITMAP || c.kind == DRAW_TILE) {
            out << " id " << c.bitmapId;
        } else {
            out << " outline " << c.brush.outlineColor << " fill " << c.brush.fillColor << " flags "
                << static_cast<int>(c.brush.flags) << " width " << c.brush.width;
        }
        out << "\n";
    }
    return out.str();
}

std::vector<std::string> PegDrawRecorder::FitFaults() const {
    std::vector<std::string> out;
    const std::vector<Call> texts = Texts();
    for (const Call& t : texts) {
        if (t.rect.left < t.box.left || t.rect.right > t.box.right) {
            out.push_back("cut: \"" + Narrow(t.text) + "\" " + Box(t.rect) + " in " + Box(t.box));
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Call& a = texts[i];
            const Call& b = texts[j];
            // The same text recorded twice in the same rectangle passes as a repeat, not as a
            // collision.
            if (Window(a.thing) != Window(b.thing) || (a.rect == b.rect && a.text == b.text)) continue;
            if (a.ink.IsEmpty() || b.ink.IsEmpty()) continue;
            const bool rows = a.rect.top <= b.rect.bottom && b.rect.top <= a.rect.bottom;
            // With a gap of 3, ink ending at column 20 clashes with ink starting at 23 (23 - 3 <=
            // 20) but not at 24; testing both directions makes the order of the two texts
            // irrelevant.
            const bool near = a.ink.left - kTextGap <= b.ink.right && b.ink.left - kTextGap <= a.ink.right;
            if (rows && near) {
                out.push_back("on each other: \"" + Narrow(a.text) + "\" " + Box(a.rect) + " and \"" +
                              Narrow(b.text) + "\" " + Box(b.rect));
            }
        }
    }
    for (const Call& t : texts) {
        for (const Call& s : m_calls) {
            if (s.kind == DRAW_TEXT || Window(s.thing) != Window(t.thing)) continue;
            // From an ancestor or descendant only rectangles count, and of these Covered returns
            // just the frame lines.
            if (s.thing != t.thing && Related(s.thing, t.thing) && s.kind != DRAW_RECT) continue;
            const bool neighbour = s.thing != t.thing && !Related(s.thing, t.thing);
            for (const PegRect& r : Covered(s, neighbour)) {
                // The whole text box is tested here, not its ink, and the order of drawing plays
                // no part.
                if (!(r & t.rect).IsEmpty()) {
                    out.push_back("covered: \"" + Narrow(t.text) + "\" " + Box(t.rect) + " by " +
                                  (s.kind == DRAW_BITMAP ? "bitmap " : "rect ") + Box(s.rect));
                    // A frame yields four strips; stopping at the first hit reports each pair of
                    // text and shape once.
                    break;
                }
            }
        }
    }
    return out;
}
