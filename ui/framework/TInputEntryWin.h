#pragma once
#include "TBaseWin.h"
#include "TInputEntry.h"
#include "TSpinChannel.h"
#include "TSpinner.h"

// The edit window of one spin line: the four arrows move the cursor and
// spin the field under it; the right soft key's screen asks ValidateData.
class TInputEntryWin : public TBaseWin {
public:
    static const PegRect kHeadingRect;
    static const PegRect kInstructionRect;

    TInputEntryWin(unsigned short spacing, unsigned int left, unsigned int top, unsigned int bottom,
                   unsigned int right);
    ~TInputEntryWin() override;

    void Draw(const PegRect& invalid) override;
    bool ValidateData() override;
    void CursorUp() override;
    void CursorDown() override;
    void CursorLeft() override;
    void CursorRight() override;

    // Takes the spinner (an earlier one is deleted); n fields shown, 0: all.
    void Spinner(TSpinner* spinner, unsigned short n);
    TSpinner* Spinner() const { return m_line->Spinner(); }
    void IsInstructVisible(char on);
    bool IsInstructVisible() const { return m_instructVisible != 0; }
    void ActiveSpinIndex(unsigned short n);
    void SetSpinnerFont(unsigned int id) { m_line->FontID(id); }
    TInputEntry* SpinLine() const { return m_line; }
    TSpinChannel* Channel() const { return m_channel; }

protected:
    // Puts a spinner into a line of this window's channel.
    void Attach(TInputEntry* line, TSpinner* spinner, unsigned short n);
    // The instruction text in its two lines, when shown.
    void DrawInstruction(u32 textId);
    // A line of this window at that rectangle, centring and box off.
    TInputEntry* AddLine(const PegRect& r);
    u16 Spacing() const { return m_spacing; }

private:
    void Move(void (TSpinChannel::*op)());

    TInputEntry* m_line;
    TSpinChannel* m_channel;
    u8 m_instructVisible;
    u16 m_spacing;
    u16 m_activeIndex;
};
