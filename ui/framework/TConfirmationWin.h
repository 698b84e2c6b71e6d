#pragma once
#include "TBaseWin.h"
#include "TTaggedString.h"
#include "TTemplateList.h"

// A question or a notice in a framed box, with Cancel and OK. Short
// messages are pushed down by blank lines so that they sit mid-box.
class TConfirmationWin : public TBaseWin {
public:
    static constexpr u32 kMaxLines = 8;
    static constexpr unsigned long kEmphasised = 1;  // tag of a line in the bold style

    TConfirmationWin();
    TConfirmationWin(const TString& heading, const TString& message);
    ~TConfirmationWin() override;

    void Draw(const PegRect& invalid) override;
    // The heading lines, then the message lines.
    void Describe(PegModelItem& item) const override;

    void Heading(const TString& heading);
    const TString& Heading() const { return m_heading; }
    // The text split at line feeds, each line with tag 0.
    void ConfirmationMsg(const TString& message);
    void ConfirmationMsg(const TStringList& lines);
    void ConfirmationMsg(const TTemplateList<TTaggedString>& lines);
    const TTemplateList<TTaggedString>& MessageLines() const { return m_lines; }

private:
    // Blank lines above a message of at most five lines.
    void PadTop();

    TString m_heading;
    TTemplateList<TTaggedString> m_lines;
};
