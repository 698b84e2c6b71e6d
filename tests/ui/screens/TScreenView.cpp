/*
 * Turns the text model of a screen into fields that tests can compare. Parse() goes through the
 * model line by line, has SplitLine() part the bare words from the quoted texts, and lets the
 * first word choose the field to fill. Lines of a kind it does not know are kept unparsed in
 * other, where Shows() searches. The remaining methods only read the filled view.
 */
#include "TScreenView.h"

#include <sstream>

namespace {

// The quoted texts and the bare words of one model line.
void SplitLine(const std::string& line, std::vector<std::string>& words, std::vector<std::string>& texts) {
    // For example, row tag=534 selected "Input" "Enable" gives three words and two texts, each in
    // their order on the line.
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
        } else if (line[i] == '"') {
            std::string t;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // An escaped quote does not end the text, and \n becomes a line break. A backslash
                // at the very end of the line is kept as it is.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    t += line[i] == 'n' ? '\n' : line[i];
                } else {
                    t += line[i];
                }
            }
            // Steps over the closing quote. If it is missing, the text runs to the end of the line
            // and the outer loop ends.
            ++i;
            texts.push_back(t);
        } else {
            const size_t end = line.find(' ', i);
            words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
    }
}

// Compares whole words, and callers pass only the unquoted ones, so a caption reading "selected"
// does not mark its row.
bool Has(const std::vector<std::string>& words, const char* w) {
    for (const std::string& x : words) {
        if (x == w) return true;
    }
    return false;
}

}  // namespace

TScreenView TScreenView::Parse(const std::string& model) {
    TScreenView v;
    v.text = model;
    std::istringstream in(model);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> words, texts;
        SplitLine(line, words, texts);
        // Drops blank lines and also lines that hold quoted texts alone.
        if (words.empty()) continue;
        const std::string& what = words[0];
        if (what == "screen" && words.size() > 1) {
            v.kind = words[1];
        } else if (what == "title") {
            v.dynamicTitle = Has(words, "dynamic");
            if (!texts.empty()) v.title = texts[0];
        } else if (what == "heading") {
            // A heading without text still takes its place, so the positions of the others hold.
            v.headings.push_back(texts.empty() ? std::string() : texts[0]);
        } else if (what == "row") {
            RowT r;
            for (const std::string& w : words) {
                // "tag=534" gives 534; a row without the word keeps tag -1.
                if (w.rfind("tag=", 0) == 0) r.tag = std::stol(w.substr(4));
            }
            r.enabled = !Has(words, "disabled");
            r.checked = Has(words, "checked");
            r.selected = Has(words, "selected");
            r.texts = texts;
            v.rows.push_back(r);
        } else if (what == "icon") {
            v.icons.push_back(IconT{texts.empty() ? std::string() : texts[0], Has(words, "selected")});
        } else if (what == "spin") {
            // Replaces what was there: with several spin lines the last one counts.
            v.spin = texts;
        } else if (what == "prompt") {
            if (texts.size() > 0) v.left = texts[0];
            if (texts.size() > 1) v.right = texts[1];
        } else {
            v.other.push_back(line);
        }
    }
    return v;
}

// The first row wins when a tag occurs twice.
const TScreenView::RowT* TScreenView::Row(long tag) const {
    for (const RowT& r : rows) {
        if (r.tag == tag) return &r;
    }
    return nullptr;
}

// A selected row without a tag also gives -1.
long TScreenView::SelectedTag() const {
    for (const RowT& r : rows) {
        if (r.selected) return r.tag;
    }
    return -1;
}

int TScreenView::SelectedIcon() const {
    for (size_t i = 0; i < icons.size(); ++i) {
        if (icons[i].selected) return static_cast<int>(i);
    }
    return -1;
}

std::vector<long> TScreenView::Tags() const {
    std::vector<long> out;
    for (const RowT& r : rows) out.push_back(r.tag);
    return out;
}

std::vector<long> TScreenView::EnabledTags() const {
    std::vector<long> out;
    for (const RowT& r : rows) {
        if (r.enabled) out.push_back(r.tag);
    }
    return out;
}

// Looks at the raw lines in other, not at titles, rows or prompts; quotes and line breaks are
// still in their escaped form there.
bool TScreenView::Shows(const std::string& t) const {
    for (const std::string& l : other) {
        if (l.find(t) != std::string::npos) return true;
    }
    return false;
}

