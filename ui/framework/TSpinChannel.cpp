/*
 * Presents the items of several spinners as one row with a single cursor, kept as an index into
 * the joined sequence. Left, Right and Index look for an item that can spin and give it to Move,
 * which passes the active mark on. Up and Down work on the item at the cursor and then let each
 * spinner validate its value.
 */
#include "TSpinChannel.h"

TSpinChannel::TSpinChannel(unsigned short startIndex) : m_active(0), m_start(startIndex) {
    m_spinners.IsOwner(0);
}

TSpinChannel::~TSpinChannel() {}

void TSpinChannel::BuildList(TTemplateList<TSpinItem>& out) const {
    // Ownership is dropped before Clear, so that neither clearing nor destroying the list deletes
    // items that belong to the spinners.
    out.IsOwner(0);
    out.Clear();
    for (unsigned long s = 0; s < m_spinners.Count(); ++s) {
        const TTemplateList<TSpinItem>& items = const_cast<TSpinner*>(m_spinners[s])->SpinList();
        for (unsigned long i = 0; i < items.Count(); ++i) out.Add(const_cast<TSpinItem*>(items[i]));
    }
}

u16 TSpinChannel::Add(TSpinner* spinner) {
    m_spinners.Add(spinner);
    Initialize();
    TTemplateList<TSpinItem> items;
    BuildList(items);
    return static_cast<u16>(items.Count());
}

void TSpinChannel::Remove(TSpinner* spinner) {
    for (unsigned long s = 0; s < m_spinners.Count(); ++s) {
        if (m_spinners[s] != spinner) continue;
        m_spinners.Remove(s);
        Initialize();
        return;
    }
}

void TSpinChannel::Initialize() {
    TTemplateList<TSpinItem> items;
    BuildList(items);
    m_active = 0;
    bool placed = false;
    for (unsigned long i = 0; i < items.Count(); ++i) {
        TSpinItem* item = items[i];
        if (!item->CanSpin()) continue;
        // This also takes the mark from a formerly active item, so that one at most ends up
        // active. With items 1, 3 and 5 spinnable, start index 3 gives 3, while start index 2
        // gives 5.
        item->Mode(TSpinItem::SPIN_SPINNABLE);
        if (placed) continue;
        m_active = static_cast<u16>(i);
        if (i == m_start) {
            item->Mode(TSpinItem::SPIN_ACTIVE);
            placed = true;
        }
    }
    // No spinnable item at the start index: the last spinnable one (or
    // item 0) carries the cursor.
    if (!placed && m_active < items.Count()) items[m_active]->Mode(TSpinItem::SPIN_ACTIVE);
}

void TSpinChannel::Move(TTemplateList<TSpinItem>& items, long found) {
    if (found < 0) return;
    // The old item loses the mark before the new one gets it, so moving to the item already active
    // leaves it active.
    if (m_active < items.Count()) items[m_active]->Mode(TSpinItem::SPIN_SPINNABLE);
    items[static_cast<unsigned long>(found)]->Mode(TSpinItem::SPIN_ACTIVE);
    m_active = static_cast<u16>(found);
}

void TSpinChannel::Index(unsigned short n) {
    TTemplateList<TSpinItem> items;
    BuildList(items);
    if (n < items.Count() && items[n]->CanSpin()) Move(items, n);
}

void TSpinChannel::Left() {
    TTemplateList<TSpinItem> items;
    BuildList(items);
    const long count = static_cast<long>(items.Count());
    long found = -1;
    for (long i = static_cast<long>(m_active) - 1; i >= 0 && found < 0; --i) {
        // The check against count matters when the items have been rebuilt into a shorter list and
        // m_active lies beyond its end.
        if (i < count && items[static_cast<unsigned long>(i)]->CanSpin()) found = i;
    }
    // The wrap pass stops above item 0, as the first pass has seen it.
    for (long i = count - 1; i >= 1 && found < 0; --i) {
        if (i != m_active && items[static_cast<unsigned long>(i)]->CanSpin()) found = i;
    }
    Move(items, found);
}

void TSpinChannel::Right() {
    TTemplateList<TSpinItem> items;
    BuildList(items);
    const long count = static_cast<long>(items.Count());
    long found = -1;
    for (long i = static_cast<long>(m_active) + 1; i < count && found < 0; ++i) {
        if (items[static_cast<unsigned long>(i)]->CanSpin()) found = i;
    }
    for (long i = 0; i < count && found < 0; ++i) {
        if (i != m_active && items[static_cast<unsigned long>(i)]->CanSpin()) found = i;
    }
    Move(items, found);
}

void TSpinChannel::Spin(void (TSpinItem::*op)()) {
    TTemplateList<TSpinItem> items;
    BuildList(items);
    if (items.Count() == 0) return;
    if (m_active < items.Count()) (items[m_active]->*op)();
    // The collected pointers are not used from here on, as a spinner may rebuild its items.
    for (unsigned long s = 0; s < m_spinners.Count(); ++s) m_spinners[s]->Validate();
}

void TSpinChannel::Up() { Spin(&TSpinItem::Up); }
void TSpinChannel::Down() { Spin(&TSpinItem::Down); }
