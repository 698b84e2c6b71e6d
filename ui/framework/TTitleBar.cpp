/*
 * Draws the bar from stored state: a title with an icon, or a clock with USB and supply marks. For
 * the clock, a repeating timer runs Refresh, which compares new readings with m_title and
 * m_status, invalidates what differs and stores them for the next Draw. ClockRoom and ClockStyle
 * settle the place and face for both measuring and drawing, so the invalidated area matches the
 * drawn text.
 */
#include "TTitleBar.h"

#include <algorithm>

#include "Default_Theme.h"
#include "PegFramework.h"
#include "PegModelDump.h"
#include "TIconText.h"
#include "TLanguageManager.h"
#include "TTimeDate.h"
#include "UiLinks.h"
#include "UiTools.h"

namespace {
constexpr int kUsbIconX = 171;
constexpr int kSupplyLeft = 187;
constexpr int kTitleInset = 4;
constexpr int kClockGap = 3;  // between the clock and the supply
constexpr TextStyleT kClockSmallStyle = static_cast<TextStyleT>(19);  // white, the smaller bold face
constexpr int kGlyphOverhang = 3;  // a glyph may reach past its advance

bool Same(const TString& a, const TString& b) {
    return static_cast<const std::wstring&>(a) == static_cast<const std::wstring&>(b);
}
}  // namespace

// The rectangle's edges are inclusive, hence 239 for a width of 240 and kHeight - 1 for the
// bottom.
TTitleBar::TTitleBar(int left, int top, char dynamic)
    : PegThing(PegRect(left, top, left + 239, top + kHeight - 1)),
      m_leftIcon(0),
      m_dynamic(dynamic != 0 ? 1 : 0),
      m_showUsb(0),
      m_status{false, 0, 0.0f} {
    SetColor(Default_Theme_BAR_Color);
}

TTitleBar::~TTitleBar() = default;

TString TTitleBar::ClockText() {
    TTimeDate now;
    TTimeDate::BuildFromSecsSince2KWithZoneOffset(now, 0);
    return TString(TTimeDate::DateTimeStringWithSeconds(now, clockLineLinkG->DateFormat()));
}

// Voltages are compared as the text Draw would show, so a change lost in rounding causes no
// redraw. In supply mode 0 an icon replaces the voltage, and the value is ignored.
bool TTitleBar::SameLook(const UnitStatusT& a, const UnitStatusT& b) {
    if (a.usbHost != b.usbHost || (a.supplyMode == 0) != (b.supplyMode == 0)) return false;
    return a.supplyMode == 0 || Same(TString(a.supplyVolts, 1), TString(b.supplyVolts, 1));
}

// The right edge is 171 - 1 - 3 = 167 with the USB icon and 187 - 1 - 3 = 183 without it.
PegRect TTitleBar::ClockRoom() const {
    return PegRect(m_rect.left + kTitleInset, m_rect.top,
                   (m_status.usbHost ? kUsbIconX : kSupplyLeft) - 1 - kClockGap, m_rect.bottom);
}

// Measures the common start and invalidates from there: "10:15:08" and "10:15:09" share seven
// characters, so the area begins at the last digit, less the overhang. The longer text picks the
// face, and the result is clipped to the bar's sides.
PegRect TTitleBar::ClockArea(const TString& a, const TString& b) {
    const std::wstring& wa = a;
    const std::wstring& wb = b;
    size_t same = 0;
    while (same < wa.size() && same < wb.size() && wa[same] == wb[same]) ++same;
    const TIconText text(this, ClockStyle(wa.size() > wb.size() ? a : b, ClockRoom()));
    const int start = m_rect.left + kTitleInset;
    const int left = start + text.TextWidth(TString(wa.substr(0, same).c_str())) - kGlyphOverhang;
    const int right = start + std::max(text.TextWidth(a), text.TextWidth(b)) + kGlyphOverhang;
    return PegRect(std::max(left, static_cast<int>(m_rect.left)), m_rect.top,
                   std::min(right, static_cast<int>(m_rect.right)), m_rect.bottom);
}

void TTitleBar::Refresh() {
    if (m_dynamic == 0) return;
    const TString clock = ClockText();
    const UnitStatusT now = clockLineLinkG->UnitStatus();
    // Handled before the text comparison, since ClockArea measures with the room given by m_status
    // and cannot cover a clock that changes its room or face.
    if (now.usbHost != m_status.usbHost) {
        // The clock's place changes with the USB icon.
        m_status = now;
        m_title = clock;
        Invalidate();
        return;
    }
    if (!Same(clock, m_title)) {
        // Needs the old text, so it comes before m_title is overwritten.
        Invalidate(ClockArea(m_title, clock));
        m_title = clock;
    }
    // One reading a refresh: each is a file read on the unit.
    if (!SameLook(now, m_status)) Invalidate(PegRect(kUsbIconX, m_rect.top, m_rect.right, m_rect.bottom));
    m_status = now;
}

// On a dynamic bar this text lasts until the next refresh or whole draw puts the clock back.
void TTitleBar::Title(const TString& t) {
    m_title = t;
    Invalidate();
}

// The id is turned into text here and not kept, so a later language change needs a new call.
void TTitleBar::Title(ELngMess id) { Title(TString(lngMgrG.String(id, TLanguageManager::ALL_LINES, 0))); }

void TTitleBar::LeftIconID(u32 id) {
    m_leftIcon = id;
    Invalidate();
}

void TTitleBar::ShowDynamicTitle(char on) {
    m_dynamic = on != 0 ? 1 : 0;
    Invalidate();
}

void TTitleBar::Draw(const PegRect& invalid) {
    // A partial draw keeps the stored readings. Taking new ones there could change text outside
    // the invalid area, which would then stay old on the display.
    if (m_dynamic != 0 && invalid.Contains(m_rect)) {
        m_title = ClockText();
        m_status = clockLineLinkG->UnitStatus();
    }
    Rectangle(m_rect, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    BitmapFill(PegRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + kHeight - 1),
               PegFramework::Resources().GetBitmap(Default_Theme_Background_TitleBar_Bitmap));
    PegRect r = m_rect;
    r.left += kTitleInset;
    if (m_dynamic != 0) {
        // The clock keeps clear of the supply's place, and of the USB icon
        // while it is shown.
        const UnitStatusT& st = m_status;
        r = ClockRoom();
        if (st.usbHost) {
            const PegBitmap* usb = PegFramework::Resources().GetBitmap(Default_Theme_USB_Icon_Bitmap);
            if (usb != nullptr) Bitmap(PegPoint{kUsbIconX, CenterIt(m_rect.top, m_rect.bottom, usb->height)}, usb);
        }
        if (st.supplyMode == 0) {
            const PegBitmap* ac = PegFramework::Resources().GetBitmap(Default_Theme_BatteryAC_Bitmap);
            if (ac != nullptr) {
                Bitmap(PegPoint{CenterIt(kSupplyLeft, m_rect.right - kTitleInset, ac->width),
                                CenterIt(m_rect.top, m_rect.bottom, ac->height)},
                       ac);
            }
        } else {
            TString volts(st.supplyVolts, 1);
            volts << L"V";
            TIconText::Draw(this, TEXT_STYLE_SUPPLY, PegRect(kSupplyLeft, m_rect.top, m_rect.right, m_rect.bottom),
                            volts);
        }
    } else if (m_leftIcon != 0) {
        const PegBitmap* icon = PegFramework::Resources().GetBitmap(m_leftIcon);
        if (icon != nullptr) {
            Bitmap(PegPoint{r.left, CenterIt(m_rect.top, m_rect.bottom, icon->height)}, icon);
            // The title starts 2 pixels after the icon; if the bitmap is not found, it stays at
            // the inset.
            r.left += icon->width + 2;
        }
    }
    TIconText::Draw(this, m_dynamic != 0 ? ClockStyle(m_title, r) : TEXT_STYLE_TITLE, r, m_title);
}

TextStyleT TTitleBar::ClockStyle(const TString& clock, const PegRect& room) const {
    // A clock too wide for its place beside the USB icon takes the title's
    // smaller face rather than losing its seconds.
    const TIconText title(nullptr, TEXT_STYLE_TITLE);
    // A clock exactly as wide as the room already takes the smaller face.
    return title.TextWidth(clock) < room.Width() ? TEXT_STYLE_TITLE : kClockSmallStyle;
}

int TTitleBar::Message(const PegMessage& msg) {
    switch (msg.type) {
        case PM_SHOW:
            PegThing::Message(msg);
            // The timer runs just while the bar is shown; PM_HIDE stops it, so a hidden bar does
            // not read the clock line's sources.
            SetTimer(kClockTimer, kClockTicks, kClockTicks);
            return 0;
        case PM_HIDE:
            KillTimer(kClockTimer);
            return PegThing::Message(msg);
        case PM_TIMER:
            // Timer messages with another id are swallowed and do not reach PegThing.
            if (msg.iData == kClockTimer) Refresh();
            return 0;
        default:
            return PegThing::Message(msg);
    }
}

// Reports the text last stored, without a new clock reading.
void TTitleBar::Describe(PegModelItem& item) const {
    item.kind = "title-bar";
    if (m_dynamic != 0) item.marks.push_back("dynamic");
    item.texts.push_back(m_title);
}
