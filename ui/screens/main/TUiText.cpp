/*
 * Looks up language-table texts by id as strings, with a colon appended for labels.
 */
#include "TUiText.h"

#include "TLanguageManager.h"

TString TUiText::Of(u32 id) { return TString(lngMgrG.String(Id(id), TLanguageManager::ALL_LINES, 0)); }

TString TUiText::Label(u32 id) {
    TString s = Of(id);
    s.Append(TString(L":"));
    return s;
}
