#pragma once
#include "TBaseWin.h"
#include "TStringList.h"

// The result of a wizard or an operation: up to two heading lines in green
// (success) or red, an optional title, then label/value pairs or up to four
// plain lines.
class TSummaryWin : public TBaseWin {
public:
    TSummaryWin();
    ~TSummaryWin() override;

    void Draw(const PegRect& invalid) override;
    // The heading lines, then the message lines.
    void Describe(PegModelItem& item) const override;

    // Style flag 1: the success style, 0: the failure style.
    void Heading(const TString& text);
    void Heading(const TString& text, char style);
    void Heading(const TStringList& lines, char style);
    void SummaryTitle(const TString& title);
    // paired: the lines are label, value, label, value...; an odd count of
    // paired lines is an internal error and shows none.
    void Summary(const TStringList& lines, char paired);

    const TStringList& HeadingLines() const { return m_headings; }
    const TStringList& SummaryLines() const { return m_lines; }
    bool Paired() const { return m_paired != 0; }

private:
    TStringList m_headings;
    TStringList m_lines;
    u8 m_paired;
    u8 m_headingStyle;
    TString m_title;
};
