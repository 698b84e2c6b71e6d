/*
 * Cuts a text into tokens at each match of a whole delimiter string and keeps the delimiter, so
 * that a range of tokens can be put back together. The typed reads convert the copy that
 * operator[] hands out. Left, Right and Mid check or clamp their indexes before they call Join,
 * which does no checking itself.
 */
#include "StrTokenizer.h"

StrTokenizer::StrTokenizer(StdString text, const StdString& delimiter) { InitializeTokenizer(text, delimiter); }

StrTokenizer::StrTokenizer(StdString text, char delimiter) { InitializeTokenizer(text, StdString(delimiter)); }

void StrTokenizer::InitializeTokenizer(StdString text, StdString delimiter) {
    if (text.empty()) return;
    if (delimiter.empty()) {
        m_tokens.push_back(text);
        return;
    }
    m_delimiter = delimiter;
    m_tokens.clear();
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(delimiter, from);
        // No delimiter is left: the rest becomes the last token even when it is empty, so "a,b,"
        // cut at ',' gives "a", "b" and "".
        if (at == StdString::npos) {
            m_tokens.push_back(StdString(text.substr(from)));
            return;
        }
        m_tokens.push_back(StdString(text.substr(from, at - from)));
        from = at + delimiter.size();
    }
}

StdString StrTokenizer::operator[](int i) const { return InRange(i) ? m_tokens[static_cast<size_t>(i)] : StdString(); }

void StrTokenizer::GetAt(int i, StdString& out) const { out = (*this)[i]; }

void StrTokenizer::GetAt(int i, long& out) const {
    StdString t = (*this)[i];
    out = InRange(i) ? static_cast<long>(t) : 0;
}

void StrTokenizer::GetAt(int i, short& out) const {
    StdString t = (*this)[i];
    out = InRange(i) ? static_cast<short>(static_cast<long>(t)) : 0;
}

void StrTokenizer::GetAt(int i, unsigned short& out) const {
    StdString t = (*this)[i];
    // The text is converted through long, so only the low 16 bits are kept: "65537" gives 1.
    out = InRange(i) ? static_cast<unsigned short>(static_cast<long>(t)) : 0;
}

void StrTokenizer::GetAt(int i, unsigned long& out) const {
    StdString t = (*this)[i];
    out = InRange(i) ? static_cast<unsigned long>(t) : 0;
}

void StrTokenizer::GetAt(int i, double& out) const {
    const StdString t = (*this)[i];
    out = InRange(i) ? static_cast<double>(t) : 0.0;
}

StdString StrTokenizer::Join(int a, int b) const {
    StdString r;
    for (int i = a; i <= b; ++i) {
        r += m_tokens[static_cast<size_t>(i)];
        r += m_delimiter;
    }
    // The loop leaves one delimiter too many at the end. This needs a <= b: with no token added,
    // the subtraction would wrap below zero.
    r.resize(r.size() - m_delimiter.size());
    return r;
}

StdString StrTokenizer::Left(int n) const { return InRange(n) ? Join(0, n) : StdString(); }

StdString StrTokenizer::Right(int n) const { return InRange(n) ? Join(n, GetSize() - 1) : StdString(); }

StdString StrTokenizer::Mid(int a, int b) const {
    // With three tokens, Mid(-2, 9) becomes Join(0, 2).
    if (a < 0) a = 0;
    if (a >= GetSize() || a > b) return StdString();
    if (b >= GetSize()) b = GetSize() - 1;
    return Join(a, b);
}
