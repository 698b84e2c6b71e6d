#pragma once
#include <vector>
#include "StdString.h"

// Splits a byte string at a whole delimiter string into tokens (empty tokens
// kept) with typed access; joins ranges of them back with the delimiter.
class StrTokenizer {
public:
    StrTokenizer() {}
    StrTokenizer(StdString text, const StdString& delimiter);
    StrTokenizer(StdString text, char delimiter);
    virtual ~StrTokenizer() {}

    // An empty text changes nothing; an empty delimiter adds the text as one
    // more token.
    void InitializeTokenizer(StdString text, StdString delimiter);

    int GetSize() const { return static_cast<int>(m_tokens.size()); }
    bool IsEmpty() const { return m_tokens.empty(); }

    // Out-of-range indexes give an empty string or 0. The typed forms convert
    // a copy, so the stored token keeps its case and blanks.
    StdString operator[](int i) const;
    void GetAt(int i, StdString& out) const;
    void GetAt(int i, long& out) const;
    void GetAt(int i, short& out) const;
    void GetAt(int i, unsigned short& out) const;
    void GetAt(int i, unsigned long& out) const;
    void GetAt(int i, double& out) const;

    // Tokens 0..n, n..last and a..b joined with the delimiter.
    StdString Left(int n) const;
    StdString Right(int n) const;
    StdString Mid(int a, int b) const;

private:
    bool InRange(int i) const { return i >= 0 && i < GetSize(); }
    StdString Join(int a, int b) const;

    StdString m_delimiter;
    std::vector<StdString> m_tokens;
};
