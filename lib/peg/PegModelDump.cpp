/*
 * Turns a tree of things into a flat list of items, and that list into indented text. Items starts
 * Walk, which adds a thing before its children, so list order and depth together preserve the
 * nesting. Text prints one line per item, and Find searches such a list.
 */
#include "PegModelDump.h"

#include <sstream>

#include "PegFramework.h"
#include "PegPresentationManager.h"
#include "PegThing.h"

void PegModelDump::Walk(const PegThing* thing, int depth, std::vector<PegModelItem>& out) {
    PegModelItem item;
    // Describe runs first, so the shared fields set below win over anything it wrote there.
    thing->Describe(item);
    item.depth = depth;
    item.thing = thing;
    item.id = thing->Id();
    item.rect = thing->Rect();
    item.visible = thing->IsVisible();
    const PegPresentationManager* pm = PegFramework::Presentation();
    item.focus = pm != nullptr && pm->Focus() == thing;
    out.push_back(item);
    for (const PegThing* child : thing->Children()) Walk(child, depth + 1, out);
}

std::vector<PegModelItem> PegModelDump::Items(const PegThing* root) {
    std::vector<PegModelItem> out;
    // Without a root the presentation manager's whole tree is walked; when the toolkit does not
    // exist either, the list stays empty.
    if (root == nullptr) root = PegFramework::Presentation();
    if (root != nullptr) Walk(root, 0, out);
    return out;
}

std::string PegModelDump::Utf8(const std::wstring& s) {
    std::ostringstream out;
    for (wchar_t wc : s) {
        const unsigned c = static_cast<unsigned>(wc);
        if (c < 0x80) {
            out << static_cast<char>(c);
        } else if (c < 0x800) {
            // For example, 0xE9 gives the bytes C3 A9.
            out << static_cast<char>(0xC0 | (c >> 6)) << static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // For example, 0x20AC gives E2 82 AC: its top 4 bits, then two groups of 6.
            out << static_cast<char>(0xE0 | (c >> 12)) << static_cast<char>(0x80 | ((c >> 6) & 0x3F))
                << static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out.str();
}

std::string PegModelDump::Text(const PegThing* root) {
    std::ostringstream out;
    for (const PegModelItem& i : Items(root)) {
        out << std::string(static_cast<size_t>(i.depth) * 2, ' ') << i.kind << " id=" << i.id << " (" << i.rect.left
            << "," << i.rect.top << ")-(" << i.rect.right << "," << i.rect.bottom << ")";
        if (i.visible) out << " visible";
        if (i.focus) out << " focus";
        if (i.selected) out << " selected";
        // A negative selection is left out of the line; 0 is a valid one and is printed.
        if (i.selection >= 0) out << " selection=" << i.selection;
        for (const std::string& m : i.marks) out << " " << m;
        for (const std::wstring& t : i.texts) {
            out << " \"" << Utf8(t) << "\"";
        }
        out << "\n";
    }
    return out.str();
}

const PegModelItem* PegModelDump::Find(const std::vector<PegModelItem>& items, const std::string& kind) {
    for (const PegModelItem& i : items) {
        // Points into the caller's vector, so the result lasts only while that vector stays
        // unchanged.
        if (i.kind == kind) return &i;
    }
    return nullptr;
}
