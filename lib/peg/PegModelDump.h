#pragma once
#include <string>
#include <vector>

#include "PegRect.h"

class PegThing;

// One thing of the window model, as a test sees it.
struct PegModelItem {
    int depth = 0;
    std::string kind;
    const PegThing* thing = nullptr;
    unsigned id = 0;
    PegRect rect;
    bool visible = false;
    bool focus = false;
    bool selected = false;
    int selection = -1;  // selected index of a list, -1 for none
    std::vector<std::wstring> texts;
    // Words a kind adds about its state, e.g. "tag=441", "disabled".
    std::vector<std::string> marks;
};

// The window model below a thing (default: the whole screen), depth first
// in stacking order, as items or as text lines.
class PegModelDump {
public:
    static std::vector<PegModelItem> Items(const PegThing* root = nullptr);
    // One line per thing: indent, kind, id, rectangle, flags, texts.
    static std::string Text(const PegThing* root = nullptr);
    // The first item of the kind, or null.
    static const PegModelItem* Find(const std::vector<PegModelItem>& items, const std::string& kind);
    static std::string Utf8(const std::wstring& s);

private:
    static void Walk(const PegThing* thing, int depth, std::vector<PegModelItem>& out);
};
