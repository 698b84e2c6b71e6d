#pragma once
#include "TInputEntryWin.h"

// Two or three labelled spin lines sharing one channel, so that the cursor
// moves through all of them; a warning mark beside each line that failed
// its validation.
class TInputMultiLineWin : public TInputEntryWin {
public:
    static constexpr int kLineCount = 3;
    static const int kLineTop[kLineCount];
    static constexpr int kMarkX = 216;

    TInputMultiLineWin(unsigned short spacing, char threeLines);
    ~TInputMultiLineWin() override;

    void Draw(const PegRect& invalid) override;
    bool ValidateData() override;

    void Spinner2(TSpinner* spinner, unsigned short n);
    void Spinner3(TSpinner* spinner, unsigned short n);
    TSpinner* Spinner2() const { return m_line2->Spinner(); }
    TSpinner* Spinner3() const { return m_line3 != nullptr ? m_line3->Spinner() : nullptr; }
    bool IsValid(int line) const { return line >= 0 && line < kLineCount && m_valid[line] != 0; }

private:
    TInputEntry* m_line2;
    TInputEntry* m_line3;
    u8 m_valid[kLineCount];
};
