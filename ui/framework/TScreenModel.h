#pragma once
#include <string>

// The screen the user sees, as text: the top window's title, headings, list
// rows, icons, spin fields and soft-key prompts, one line each. Tests check
// screens against it, and the host board writes it after every redraw so a
// board test can follow the screens the keys lead to.
//
//   screen KIND
//   title [dynamic] "TEXT"
//   heading "LINE"                     one per heading line
//   row tag=N [disabled] [checked] [selected] "TEXT"...
//   icon [selected] "CAPTION"
//   spin "F" "[A]" ...                 the active field in brackets
//   KIND "TEXT"...                     any other part that shows texts
//   prompt "LEFT" "RIGHT"              "" for a hidden prompt
class TScreenModel {
public:
    static std::string Text();
};
