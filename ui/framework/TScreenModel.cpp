/*
 * Writes the topmost visible window as plain text, one line for each item it reports. The window's
 * own entry gives the screen line and its headings, and known item kinds get a short word of their
 * own, followed by marks and quoted texts. The prompt line is held back until the end.
 */
#include "TScreenModel.h"

#include <sstream>

#include "PegFramework.h"
#include "PegModelDump.h"
#include "PegPresentationManager.h"
#include "PegThing.h"

namespace {

// A quoted text on one line: quote, backslash and line feed escaped.
std::string Quote(const std::wstring& t) {
    std::string q = "\"";
    // Going byte by byte is enough: in UTF-8 the bytes of a multi-byte character are all above the
    // ASCII range and cannot match a quote, backslash or line feed.
    for (char c : PegModelDump::Utf8(t)) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (c == '\n') {
            q += "\\n";
        } else {
            q += c;
        }
    }
    return q + "\"";
}

void PutTexts(std::ostringstream& out, const PegModelItem& item) {
    for (const std::wstring& t : item.texts) out << " " << Quote(t);
}

// Marks stay unquoted, so the word selected cannot be confused with a text of the same wording.
void PutMarks(std::ostringstream& out, const PegModelItem& item) {
    for (const std::string& m : item.marks) out << " " << m;
    if (item.selected) out << " selected";
}

}  // namespace

std::string TScreenModel::Text() {
    const PegPresentationManager* pm = PegFramework::Presentation();
    if (pm == nullptr) return std::string();
    // The state stack hides the windows below the current one.
    const PegThing* top = nullptr;
    for (const PegThing* w : pm->Children()) {
        // No break here: a later visible child replaces an earlier one, so the last in the list
        // wins.
        if (w->IsVisible()) top = w;
    }
    if (top == nullptr) return std::string();
    std::ostringstream out;
    std::string prompt;
    for (const PegModelItem& i : PegModelDump::Items(top)) {
        if (i.thing == top) {
            out << "screen " << i.kind << "\n";
            for (const std::wstring& h : i.texts) out << "heading " << Quote(h) << "\n";
        } else if (i.kind == "title-bar") {
            out << "title";
            PutMarks(out, i);
            PutTexts(out, i);
            out << "\n";
        } else if (i.kind == "select-button") {
            out << "row";
            PutMarks(out, i);
            PutTexts(out, i);
            out << "\n";
        } else if (i.kind == "menu-icon") {
            out << "icon";
            PutMarks(out, i);
            PutTexts(out, i);
            out << "\n";
        } else if (i.kind == "spin-line") {
            out << "spin";
            // Spin lines carry their texts alone, without marks.
            PutTexts(out, i);
            out << "\n";
        } else if (i.kind == "prompt-bar") {
            std::ostringstream p;
            p << "prompt";
            // A hidden left label still gives an empty pair of quotes, so the right label stays
            // second.
            PutTexts(p, i);
            prompt = p.str() + "\n";
        } else if (!i.texts.empty()) {
            out << i.kind;
            PutMarks(out, i);
            PutTexts(out, i);
            out << "\n";
        }
    }
    // The prompts last: what the soft keys do after what the screen shows.
    out << prompt;
    return out.str();
}
