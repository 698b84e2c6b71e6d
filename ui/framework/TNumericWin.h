#pragma once
#include "TInputEntryWin.h"
#include "TString.h"

// The edit window of a number: one or two heading lines, the error of a
// failed validation, the allowed range and up to three footers that can
// show the stored value, the stored plus the typed value or the typed
// value converted.
class TNumericWin : public TInputEntryWin {
public:
    enum FooterLineT : u32 { FOOTER_0 = 0, FOOTER_1 = 1, FOOTER_2 = 2, FOOTER_COUNT = 3 };
    enum HeaderLineT : u32 { HEADER_0 = 0, HEADER_1 = 1, HEADER_COUNT = 2 };
    struct FooterInfoT {
        u8 visible = 0;
        u8 hasValue = 0;
        u8 live = 0;
        TString text;
        f32 value = 0.0f;
    };
    using ConvertFuncT = float (*)(float);

    explicit TNumericWin(char twoHeadings);
    ~TNumericWin() override;

    void Draw(const PegRect& invalid) override;
    bool ValidateData() override;

    void ShowRange(char on);
    // style 1: text style 11, 0: text style 10 (two-heading form).
    void SetHeading(HeaderLineT line, const TString& text, char style);
    // The first three lines of the text become footers 0 to 2.
    void SetFooter(const TString& text);
    void SetFooter(FooterLineT line, const TString& text);
    // The text, then " = {0} " filled with the stored value (live clear),
    // the stored plus the typed value (live, no function) or the function
    // of the typed value (live), then the spinner's unit.
    void SetFooter(FooterLineT line, const TString& text, float value, char live, ConvertFuncT convert);
    const FooterInfoT& Footer(FooterLineT line) const { return m_footers[line]; }
    bool HasError() const { return m_error != 0; }
    const TString& ErrorText() const { return m_errorText; }
    // The text of a visible footer as drawn now.
    TString FooterText(FooterLineT line) const;
    // Top of the footer block: 201 with three footers, else 226.
    int FooterTop() const;

private:
    u8 m_headingStyle[HEADER_COUNT];
    FooterInfoT m_footers[FOOTER_COUNT];
    u8 m_showRange;
    TString m_errorText;
    u8 m_error;
    u8 m_twoHeadings;
    ConvertFuncT m_convert;
};
