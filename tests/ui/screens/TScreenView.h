#pragma once
#include <string>
#include <vector>

// What the screen shows, read back from its text model (TScreenModel).
struct TScreenView {
    struct RowT {
        long tag = -1;
        bool enabled = true;
        bool checked = false;
        bool selected = false;
        std::vector<std::string> texts;
        std::string Text(size_t i) const { return i < texts.size() ? texts[i] : std::string(); }
    };
    struct IconT {
        std::string caption;
        bool selected = false;
    };

    std::string kind;  // the window's kind, e.g. "select-list-window"
    std::string title;
    bool dynamicTitle = false;
    std::vector<std::string> headings;
    std::vector<RowT> rows;
    std::vector<IconT> icons;
    std::vector<std::string> spin;  // the active field in brackets
    std::vector<std::string> other;  // other lines as written: KIND "TEXT"...
    std::string left, right;  // the prompts; "" when hidden
    std::string text;  // the model as written

    static TScreenView Parse(const std::string& model);
    // Points into this view: keep the view, not a temporary, while using it.
    const RowT* Row(long tag) const;
    long SelectedTag() const;  // -1 when no row is selected
    int SelectedIcon() const;  // -1 when no icon is selected
    std::vector<long> Tags() const;
    std::vector<long> EnabledTags() const;
    // Whether any line of other parts shows the text.
    bool Shows(const std::string& text) const;
};
