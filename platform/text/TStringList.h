#pragma once
#include <list>
#include <string>
#include <vector>
#include "TString.h"
#include "TTemplateList.h"

// Owning list of strings; every operation that adds a string adds a copy.
class TStringList : public TTemplateList<TString> {
public:
    TStringList() {}
    TStringList(const std::vector<std::wstring>& strings);
    ~TStringList() {}

    void Set(const std::vector<std::wstring>& strings);
    void Set(const std::list<std::wstring>& strings);
    void Set(const TStringList& strings);
    void Append(const std::vector<std::wstring>& strings);
    void Append(const TStringList& strings);
    // A copy of string i, or an empty string out of range.
    TString SafeString(unsigned long i) const;
    // Bubble sort by the decimal / hexadecimal value of each string.
    void SortINT32U(char ascending);
    void SortHex(char ascending);

private:
    void SortBy(u32 (TString::*value)(char*) const, char ascending);
};
