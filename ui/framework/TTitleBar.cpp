#include "TTitleBar.h"

#include "Default_Theme.h"
#include "PegFramework.h"
#include "PegModelDump.h"
#include "TGenSettings.h"
#include "TIconText.h"
#include "TLanguageManager.h"
#include "TPwrMgmtDriver.h"
#include "TTimeDate.h"
#include "TUSBDriver.h"
#include "UiTools.h"

TTitleBar::UnitStatusFuncT TTitleBar::m_statusSource = nullptr;

namespace {
constexpr int kUsbIconX = 171;
constexpr int kSupplyLeft = 187;
constexpr int kTextInset = 4;
constexpr int kClockGap = 3;
}  // namespace

TTitleBar::TTitleBar(int left, int top, char dynamic)
    : PegThing(PegRect(left, top, left + 239, top + kHeight - 1)),
      m_leftIcon(0),
      m_dynamic(dynamic != 0 ? 1 : 0),
      m_showUsb(0) {
    SetColor(Default_Theme_BAR_Color);
}

TTitleBar::~TTitleBar() = default;

void TTitleBar::SetUnitStatusSource(UnitStatusFuncT f) { m_statusSource = f; }

TTitleBar::UnitStatusT TTitleBar::DriverStatus() {
    return UnitStatusT{usbG.GetUSBDeviceConnectionStatus() != 0, static_cast<u8>(pwrMgmtG.GetPwrSupplyMode()),
                       pwrMgmtG.GetPwrSupplyVoltage()};
}

void TTitleBar::Title(const TString& t) {
    m_title = t;
    Invalidate();
}

void TTitleBar::Title(ELngMess id) { Title(TString(lngMgrG.String(id, TLanguageManager::ALL_LINES, 0))); }

void TTitleBar::LeftIconID(u32 id) {
    m_leftIcon = id;
    Invalidate();
}

void TTitleBar::ShowDynamicTitle(char on) {
    m_dynamic = on != 0 ? 1 : 0;
    Invalidate();
}

void TTitleBar::Draw(const PegRect&) {
    Rectangle(m_rect, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    BitmapFill(PegRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + kHeight - 1),
               PegFramework::Resources().GetBitmap(Default_Theme_Background_TitleBar_Bitmap));
    PegRect r = m_rect;
    r.left += kTextInset;
    if (m_dynamic != 0) {
        // The clock keeps clear of the supply's place.
        r.right = kSupplyLeft - 1 - kClockGap;
        static TTimeDate now;
        TTimeDate::BuildFromSecsSince2KWithZoneOffset(now, 0);
        m_title = TString(TTimeDate::DateTimeStringWithSeconds(now, genSettingsG.GetTimeDateFormat()));
        const UnitStatusT st = m_statusSource != nullptr ? m_statusSource() : DriverStatus();
        if (st.usbHost) {
            const PegBitmap* usb = PegFramework::Resources().GetBitmap(Default_Theme_USB_Icon_Bitmap);
            if (usb != nullptr) Bitmap(PegPoint{kUsbIconX, CenterIt(m_rect.top, m_rect.bottom, usb->height)}, usb);
        }
        if (st.supplyMode == 0) {
            const PegBitmap* ac = PegFramework::Resources().GetBitmap(Default_Theme_BatteryAC_Bitmap);
            if (ac != nullptr) {
                Bitmap(PegPoint{CenterIt(kSupplyLeft, m_rect.right - kTextInset, ac->width),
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
            r.left += icon->width + 2;
        }
    }
    TIconText::Draw(this, TEXT_STYLE_TITLE, r, m_title);
}

int TTitleBar::Message(const PegMessage& msg) {
    switch (msg.type) {
        case PM_SHOW:
            PegThing::Message(msg);
            SetTimer(kClockTimer, kClockTicks, kClockTicks);
            return 0;
        case PM_HIDE:
            KillTimer(kClockTimer);
            return PegThing::Message(msg);
        case PM_TIMER:
            if (msg.iData == kClockTimer) Invalidate();
            return 0;
        default:
            return PegThing::Message(msg);
    }
}

void TTitleBar::Describe(PegModelItem& item) const {
    item.kind = "title-bar";
    if (m_dynamic != 0) item.marks.push_back("dynamic");
    item.texts.push_back(m_title);
}
