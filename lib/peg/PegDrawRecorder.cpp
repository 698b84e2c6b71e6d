#include "PegDrawRecorder.h"

#include <sstream>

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

const PegDrawRecorder::Call* PegDrawRecorder::FindText(const std::wstring& s) const {
    for (const Call& c : m_calls) {
        if (c.kind == DRAW_TEXT && c.text == s) return &c;
    }
    return nullptr;
}

std::string PegDrawRecorder::Describe() const {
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
