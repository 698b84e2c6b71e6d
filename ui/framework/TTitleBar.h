#pragma once
#include "PegThing.h"
#include "TIconText.h"
#include "ELngMess.h"
#include "TString.h"
#include "Types.h"
#include "UiLinks.h"

// The 25-pixel bar at the top of every window: a title with an optional
// left icon, or the live clock line with the USB and supply state
// (clockLineLinkG).
class TTitleBar : public PegThing {
public:
    static constexpr int kHeight = 25;
    static constexpr u16 kClockTimer = 2;
    static constexpr u32 kClockTicks = 80;  // 8 s

    typedef IClockLine::UnitStatusT UnitStatusT;

    TTitleBar(int left, int top, char dynamic);
    ~TTitleBar() override;

    // Draws what the bar holds; a draw of the whole bar first reads the
    // clock line's sources again.
    void Draw(const PegRect& invalid) override;
    int Message(const PegMessage& msg) override;
    void Describe(PegModelItem& item) const override;

    TString Title() const { return m_title; }
    void Title(const TString& t);
    void Title(ELngMess id);
    u32 LeftIconID() const { return m_leftIcon; }
    void LeftIconID(u32 id);
    void ShowDynamicTitle(char on);
    // Reads the clock line's sources again and invalidates only the parts
    // that now look different: the clock's text, the USB and supply area.
    void Refresh();
    bool IsDynamicTitle() const { return m_dynamic != 0; }
    // Kept for the screens that set it; the bar draws the same either way.
    void ShowUsbIcon(char on) { m_showUsb = on != 0 ? 1 : 0; }
    int Height() const { return kHeight; }

private:
    static TString ClockText();
    static bool SameLook(const UnitStatusT& a, const UnitStatusT& b);
    // Where two clock texts differ: from the first character that differs
    // to the end of the wider text.
    PegRect ClockArea(const TString& a, const TString& b);
    // The clock's place: before the USB icon while it is shown, else
    // before the supply.
    PegRect ClockRoom() const;
    TextStyleT ClockStyle(const TString& clock, const PegRect& room) const;

    u32 m_leftIcon;
    TString m_title;
    u8 m_dynamic;
    u8 m_showUsb;
    UnitStatusT m_status;  // what the clock line shows
};
