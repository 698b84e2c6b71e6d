/*
 * Turns a constant table of rows into a select list and answers the softkeys from it. DataAcquire
 * sets the title and builds the list; DataReacquire, and TimerTick where the table asks for it,
 * build it again. The row callbacks get the menu itself, so they can read through Pgm() and reach
 * the copy through Holder(). A held copy is stored by the left softkey, which can show a refusal,
 * and by the destructor, which cannot.
 */
#include "TSettingsMenu.h"

#include "QAssert.h"
#include "SensorScreenLinks.h"
#include "TPgmCopyHolder.h"
#include "TPgmFile.h"
#include "TSelectButton.h"
#include "TSelectListWin.h"
#include "TSensorText.h"

namespace {
const char* const kModule = "'TSettingsMenu'";
}

// Only a reference to the table is kept, so the table must outlive the menu.
TSettingsMenu::TSettingsMenu(const MenuT& menu, SensorPortT port)
    : TUiState(new TSelectListWin(0)), m_menu(menu), m_port(port) {
    if (menu.holdCopy) m_holder = std::make_unique<TPgmCopyHolder>();
}

// Menu and Status leave without a place to show a refusal: the live
// program is kept then.
TSettingsMenu::~TSettingsMenu() {
    if (m_holder) (void)m_holder->Store();
}

TSelectListWin* TSettingsMenu::List() const { return static_cast<TSelectListWin*>(Window()); }

const TPgmSettings& TSettingsMenu::Pgm() const { return m_holder ? *m_holder->Pgm() : *TPgmFile::GetPgm(); }

void TSettingsMenu::DataAcquire() {
    TSensorText::Title(Window(), m_menu.title(*this), m_menu.icon);
    Rebuild();
    TSelectListWin* w = List();
    // firstSelected counts the buttons shown, not the table's rows; when hidden rows leave the
    // list too short for it, the first button is taken.
    w->SelectedIx(m_menu.firstSelected < w->ListCount() ? m_menu.firstSelected : 0);
}

void TSettingsMenu::DataReacquire() { Rebuild(); }

void TSettingsMenu::Rebuild() {
    TSelectListWin* w = List();
    const bool had = w->ListCount() > 0;
    // Read before ClearList, and by tag, because rows that appear or vanish shift the indexes.
    // With A, B and C shown and B selected, hiding A moves B from index 1 to 0, and the tag still
    // finds it.
    const unsigned long selected = w->SelectedTag();
    w->ClearList();
    for (u32 i = 0; i < m_menu.count; ++i) {
        const RowT& r = m_menu.rows[i];
        if (r.visible != nullptr && !r.visible(*this, r)) continue;
        TString label = r.label != nullptr ? r.label(*this, r)
                                           : (r.value != nullptr ? TSensorText::Label(r.tag) : TSensorText::Of(r.tag));
        const TString value = r.value != nullptr ? r.value(*this, r) : TString();
        TSelectButton* b = r.kind == ITEM_ARROW        ? TSelectButton::ArrowButtonItem(label)
                           : r.kind == ITEM_DISCLOSURE ? TSelectButton::PrgDisclosureButtonItem(label, value)
                                                       : TSelectButton::ListMenuItem(label, value);
        b->Enabled(r.enabled == nullptr || r.enabled(*this, r) ? 1 : 0);
        w->AddButton(b, r.tag);
    }
    const int ix = had ? w->ButtonIxByTag(selected) : -1;
    if (ix >= 0) w->SelectedIx(ix);
    else if (w->ListCount() > 0) w->SelectedIx(0);
    if (m_menu.rebuilt != nullptr) m_menu.rebuilt(*this);
}

TUiState* TSettingsMenu::TimerTick() {
    TUiState* next = TUiState::TimerTick();
    if (m_menu.everyTick) {
        Rebuild();
        Window()->Invalidate();
    }
    return next;
}

TUiState* TSettingsMenu::LeftSoftkeyButton() {
    if (m_holder && !m_holder->Store()) {
        // Shown over this menu; its OK leaves both.
        return sensorScreenHostLinkG->SettingFailedNotice(static_cast<short>(HomeLevel() + 1));
    }
    return HomeState(HomeLevel());
}

TUiState* TSettingsMenu::RightSoftkeyButton() {
    TSelectListWin* w = List();
    if (w->ListCount() == 0) return nullptr;
    const unsigned long tag = w->SelectedTag();
    for (u32 i = 0; i < m_menu.count; ++i) {
        const RowT& r = m_menu.rows[i];
        if (r.tag != tag) continue;
        // Asked again here, because the answer may have changed since the button was built.
        if (r.enabled != nullptr && !r.enabled(*this, r)) return nullptr;
        return r.open != nullptr ? r.open(*this, r) : nullptr;
    }
    // Rebuild gives each button its row's tag, so getting here means that the list holds a tag the
    // table lacks.
    Q_FAIL(kModule);
    return nullptr;
}
