#pragma once
#include "ELngMess.h"
#include "TSpinner.h"
#include "TTextSpinItem.h"

// Free text of a fixed width, one letter or digit per field; or a choice
// from a list of texts with an optional fixed label after it.
class TTextSpinner : public TSpinner {
public:
    static const wchar_t m_alphaNumChars[];
    // The texts of the six date/time formats, the ids a format choice
    // offers: "mm/dd/yy 12h" to "dd/mm/yy 24h".
    static constexpr u32 kFormatMdy12 = 501;
    static constexpr u32 kFormatMdy24 = 502;
    static constexpr u32 kFormatYmd12 = 503;
    static constexpr u32 kFormatYmd24 = 504;
    static constexpr u32 kFormatDmy12 = 505;
    static constexpr u32 kFormatDmy24 = 506;

    // Free text, cut or filled with blanks to the width.
    TTextSpinner(const TString& text, unsigned short width);
    // A choice over the zero-ended list, starting at index modulo its
    // length; label 0: none.
    TTextSpinner(const ELngMess* list, unsigned short index, ELngMess label);

    float CurrentNumericValue() const override;
    // Free text: the fields joined, trimmed of blanks; choice: the chosen
    // entry's text.
    TString String() const;
    // The chosen id (choice form; 0 for free text).
    ELngMess CurrentStringID() const;
    bool IsFreeText() const { return m_freeText != 0; }
    // For a spinner that follows a format choice: whether its fields must
    // be rebuilt now (forced, or the linked choice moved away from format,
    // which then takes the choice's id).
    static bool FollowFormat(const TTextSpinner* linked, ELngMess& format, char force);

private:
    u8 m_freeText;
    TString m_text;
    TTextSpinItem* m_choice;
};
