/*
 * Stores its own heap-allocated TString for each string it is given. The Set forms empty the list
 * before adding, while Append keeps what is there. Both numeric sorts share SortBy and differ only
 * in the TString parser they pass.
 */
#include "TStringList.h"

TStringList::TStringList(const std::vector<std::wstring>& strings) { Append(strings); }

void TStringList::Set(const std::vector<std::wstring>& strings) {
    Clear();
    Append(strings);
}

void TStringList::Set(const std::list<std::wstring>& strings) {
    Clear();
    for (const std::wstring& s : strings) Add(new TString(s));
}

void TStringList::Set(const TStringList& strings) {
    if (&strings == this) return;  // clearing first would lose the strings
    Clear();
    Append(strings);
}

void TStringList::Append(const std::vector<std::wstring>& strings) {
    for (const std::wstring& s : strings) Add(new TString(s));
}

void TStringList::Append(const TStringList& strings) {
    // The count is taken once, so appending a list to itself doubles it and ends.
    const unsigned long n = strings.Count();
    for (unsigned long i = 0; i < n; ++i) {
        const TString* s = strings[i];
        // A null entry becomes an empty string, which keeps later positions aligned.
        Add(s != nullptr ? new TString(*s) : new TString());
    }
}

TString TStringList::SafeString(unsigned long i) const {
    const TString* s = (*this)[i];
    return s != nullptr ? *s : TString();
}

void TStringList::SortBy(u32 (TString::*value)(char*) const, char ascending) {
    const unsigned long n = Count();
    for (unsigned long pass = 1; pass < n; ++pass) {
        for (unsigned long i = 0; i + 1 < n; ++i) {
            const TString* a = (*this)[i];
            const TString* b = (*this)[i + 1];
            const u32 va = a != nullptr ? (a->*value)(nullptr) : 0;
            const u32 vb = b != nullptr ? (b->*value)(nullptr) : 0;
            // Equal values are not swapped and so keep their order; text that does not parse sorts
            // as 0.
            if (ascending ? va > vb : va < vb) Swap(i, i + 1);
        }
    }
}

void TStringList::SortINT32U(char ascending) { SortBy(&TString::ValueINT32U, ascending); }

void TStringList::SortHex(char ascending) { SortBy(&TString::ValueHex, ascending); }
