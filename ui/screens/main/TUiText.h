#pragma once
#include "ELngMess.h"
#include "TString.h"
#include "Types.h"

// Texts of the language tables in the current language, for the screens.
class TUiText {
public:
    // All lines of the text, joined by line feeds.
    static TString Of(u32 id);
    // The text followed by ":".
    static TString Label(u32 id);
    static ELngMess Id(u32 id) { return static_cast<ELngMess>(id); }
};
