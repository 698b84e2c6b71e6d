/*
 * Keeps the top-level windows stacked in the child list, hands each message to its target or else
 * to the focused window, and repaints what has become invalid. AddWindow, HideWindow and
 * CloseWindow change the stack and mark areas invalid; Update later takes the collected area and
 * draws it in one pass. The focus is a plain pointer that owns nothing, so Forget must run before
 * a focused window's memory goes away.
 */
#include "PegPresentationManager.h"

#include <algorithm>

#include "L16Screen.h"
#include "PegFramework.h"
#include "PegModelDump.h"

PegPresentationManager::PegPresentationManager(const PegRect& rect) : PegThing(rect), m_focus(nullptr) {
    m_color = BLACK;
    // The root has no parent to show it, so it shows itself. Without this Add would leave new
    // windows hidden and Invalidate would do nothing.
    PegMessage show(PM_SHOW, this);
    PegThing::Message(show);
}

PegPresentationManager::~PegPresentationManager() {
    m_focus = nullptr;
}

int PegPresentationManager::Message(const PegMessage& msg) {
    switch (msg.type) {
    case PM_ADD:
        AddWindow(msg.source);
        return 0;
    case PM_CLOSE:
        CloseWindow(msg.source);
        return 0;
    case PM_EXIT:
        return -PM_EXIT;
    default:
        return PegThing::Message(msg);
    }
}

void PegPresentationManager::Draw(const PegRect& invalid) {
    // The background only shows where no window covers the whole area.
    const bool covered = std::any_of(m_children.begin(), m_children.end(),
                                     [&](const PegThing* w) { return w->IsVisible() && w->Rect().Contains(invalid); });
    if (!covered) Rectangle(invalid, PegBrush(m_color, m_color, PegBrush::BF_FILL, 0));
    DrawChildren(invalid);
}

void PegPresentationManager::Describe(PegModelItem& item) const {
    item.kind = "presentation";
}

void PegPresentationManager::AddWindow(PegThing* window) {
    if (window == nullptr || window == this) return;
    if (window->Parent() == this) {
        // Already shown: only raised.
        m_children.erase(std::remove(m_children.begin(), m_children.end(), window), m_children.end());
        // Moving the pointer to the end raises the window while it stays visible, so no hide or
        // show message is sent.
        m_children.push_back(window);
    } else {
        Add(window);
    }
    window->Invalidate();
    m_focus = window;
}

void PegPresentationManager::HideWindow(PegThing* window) {
    if (window == nullptr || window->Parent() != this) return;
    Remove(window);
    // The focus does not pass to another window (it may be one whose close
    // is still queued): keys are dropped until a window is added or focused.
    if (m_focus == window) m_focus = nullptr;
}

void PegPresentationManager::CloseWindow(PegThing* window) {
    if (window == nullptr || window == this) return;
    // A window held by another parent passes through here untouched and is still deleted; its
    // destructor then detaches it from that parent.
    HideWindow(window);
    delete window;
}

void PegPresentationManager::SetFocus(PegThing* window) {
    if (window == nullptr || window->Parent() == this) m_focus = window;
}

void PegPresentationManager::Forget(const PegThing* thing) {
    // After HideWindow the focus is already null, so this return keeps it null. Otherwise the
    // topmost other window takes over.
    if (m_focus != thing) return;
    m_focus = nullptr;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (*it != thing) {
            m_focus = *it;
            break;
        }
    }
}

int PegPresentationManager::Dispatch(const PegMessage& msg) {
    // A focused window taken off the screen by other means gets no keys.
    PegThing* focus = m_focus != nullptr && m_focus->Parent() == this ? m_focus : nullptr;
    PegThing* to = msg.target != nullptr ? msg.target : focus;
    return to != nullptr ? to->Message(msg) : 0;
}

void PegPresentationManager::Update() {
    L16Screen* screen = PegFramework::Screen();
    if (screen == nullptr) return;
    const PegRect invalid = screen->TakeInvalid();
    if (!invalid.IsEmpty()) {
        const PegRect saved = screen->Clip();
        // A nonzero count makes the drawing operations keep the clip set here and in DrawChildren
        // instead of computing their own.
        ++m_drawPass;
        screen->SetClip(invalid);
        Draw(invalid);
        --m_drawPass;
        screen->SetClip(saved);
    }
    // Runs even when nothing was invalid, because operations called outside a redraw may have
    // drawn already.
    screen->Flush();
}
