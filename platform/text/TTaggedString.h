#pragma once
#include "TString.h"

// A string carrying a 32-bit tag: a select-list entry whose tag is its id.
class TTaggedString : public TString {
public:
    TTaggedString(const TString& s, unsigned long tag) : TString(s), m_tag(static_cast<u32>(tag)) {}
    TTaggedString(const TTaggedString& s) : TString(s), m_tag(s.m_tag) {}
    TTaggedString& operator=(const TTaggedString& s) = default;

    unsigned long Tag() const { return m_tag; }
    void Tag(unsigned long tag) { m_tag = static_cast<u32>(tag); }

private:
    u32 m_tag;
};
