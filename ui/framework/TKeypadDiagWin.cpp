/*
 * A keypad test that turns key messages into a key name on the screen. Message looks the message
 * type up in a table, stores the code and the name's text id and requests a redraw; Draw and
 * Describe then read that state. Messages that are not in the table go to the base window as
 * usual.
 */
#include "TKeypadDiagWin.h"

#include "Default_Theme_Bitmaps.h"
#include "PegModelDump.h"
#include "TIconText.h"
#include "TLanguageManager.h"
#include "TPromptBar.h"
#include "TTextSpinItem.h"
#include "TTitleBar.h"
#include "TextIds.h"

namespace {
constexpr u16 kLeftSoftPress = 0x4000;
constexpr TextStyleT kLineStyle = static_cast<TextStyleT>(10);
constexpr TextStyleT kNameStyle = static_cast<TextStyleT>(12);

// The key presses and the names shown for them.
struct KeyNameT {
    u16 message;
    u32 name;
};
// The codes are 3 apart because TMsg::m_keyMap gives each key three consecutive messages, one per
// key state. The table has the first of each, so 0x4001 and 0x4002 pass on to the base window.
const KeyNameT kKeyNames[] = {{0x4000, 655}, {0x4003, 78},  {0x4006, 657}, {0x4009, 659},
                              {0x400C, 660}, {0x400F, 658}, {0x4012, 656}, {0x4015, 661}};

}  // namespace

TKeypadDiagWin::TKeypadDiagWin()
    : TBaseWin(CURSOR_REPEAT_NONE), m_lastKey(0), m_keyName(static_cast<ELngMess>(kTextEmpty)) {
    TitleBar()->Title(static_cast<ELngMess>(kTextKeypad));
    TitleBar()->LeftIconID(Default_Theme_DIAGNOSTICS_SMALL_Bitmap);
    PromptBar()->PromptLeft(static_cast<ELngMess>(kTextBack));
    PromptBar()->VisibleLeft(1);
    PromptBar()->VisibleRight(0);
    TBaseWin::Heading(TTextSpinItem::Text(static_cast<ELngMess>(kTextPressAnyKeyOn)));
}

TKeypadDiagWin::~TKeypadDiagWin() = default;

int TKeypadDiagWin::Message(const PegMessage& msg) {
    if (msg.type == PM_HIDE) {
        // Closed or covered: the next left soft key is a first one again.
        m_lastKey = 0;
        m_keyName = static_cast<ELngMess>(kTextEmpty);
        return TBaseWin::Message(msg);
    }
    for (const KeyNameT& k : kKeyNames) {
        if (k.message != msg.type) continue;
        // Leaving the loop hands the press to the base window. After left, up, left the last key
        // is 0x4003, so the second left press is merely named; left, left gets through.
        if (msg.type == kLeftSoftPress && m_lastKey == kLeftSoftPress) break;  // twice: Back
        m_lastKey = k.message;
        m_keyName = static_cast<ELngMess>(k.name);
        Invalidate(InnerClientRect());
        // Returning without the base call keeps the key from having its normal effect.
        return 0;
    }
    return TBaseWin::Message(msg);
}

void TKeypadDiagWin::Draw(const PegRect& invalid) {
    TBaseWin::Draw(invalid);
    TIconText::Draw(this, kLineStyle, PegRect(0, 40, 239, 90), Heading().SafeString(0));
    TIconText::Draw(this, kLineStyle, PegRect(0, 90, 239, 110), TTextSpinItem::Text(static_cast<ELngMess>(kTextPressed)));
    TIconText::Draw(this, kNameStyle, PegRect(0, 120, 239, 140), TTextSpinItem::Text(m_keyName));
    std::vector<std::wstring> exit;
    lngMgrG.Strings(static_cast<ELngMess>(kTextExit), exit, 0, 0);
    TIconText::Draw(this, kLineStyle, PegRect(0, 226, 239, 251), TStringList(exit), 2);
}

void TKeypadDiagWin::Describe(PegModelItem& item) const {
    TBaseWin::Describe(item);
    // Zero means no key since the window was opened or last hidden; no code in the table is 0.
    if (m_lastKey == 0) return;
    item.texts.push_back(std::wstring(TTextSpinItem::Text(static_cast<ELngMess>(kTextPressed))) + L" " +
                         std::wstring(TTextSpinItem::Text(m_keyName)));
}
