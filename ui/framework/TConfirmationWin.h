#pragma once
#include "TBaseWin.h"
#include "TString.h"
#include "TStringList.h"
#include "TTaggedString.h"
#include "TTemplateList.h"

// A question or a notice in a framed box, without editing: a heading and
// up to eight message lines (a line tagged 1 is emphasised).
class TConfirmationWin : public TBaseWin {
public:
    static constexpr int kMaxLines = 8;

    TConfirmationWin();
    TConfirmationWin(const TString& heading, const TString& message);
    ~TConfirmationWin() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;

    void Heading(const TString& heading);
    const TString& HeadingText() const { return m_heading; }
    void ConfirmationMsg(const TString& message);
    void ConfirmationMsg(const TStringList& lines);
    void ConfirmationMsg(const TTemplateList<TTaggedString>& lines);
    const TTemplateList<TTaggedString>& Message() const { return m_message; }

private:
    // Short messages sit lower in the box: blank lines go on top.
    void PadTop();

    TString m_heading;
    TTemplateList<TTaggedString> m_message;
};
