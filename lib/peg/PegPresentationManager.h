#pragma once
#include "PegThing.h"

// The root of everything on the screen: its children are the top-level
// windows (the last on top). It keeps the input focus, dispatches messages
// and redraws the invalid area after each one.
class PegPresentationManager : public PegThing {
public:
    explicit PegPresentationManager(const PegRect& rect);
    ~PegPresentationManager() override;

    // PM_ADD and PM_CLOSE (the window is the source) and PM_EXIT.
    int Message(const PegMessage& msg) override;
    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;

    // Puts the window on top, gives it the focus and shows it.
    void AddWindow(PegThing* window);
    // Hides the window and takes it off the screen; it is not deleted. A
    // hidden window loses the focus and no other window takes it.
    void HideWindow(PegThing* window);
    // Hides and deletes the window.
    void CloseWindow(PegThing* window);
    void SetFocus(PegThing* window);
    PegThing* Focus() const { return m_focus; }

    // To the target, or without one to the focused window (dropped when
    // there is none); returns the handler's answer.
    int Dispatch(const PegMessage& msg);
    // Draws what is invalid and copies it to the screen.
    void Update();
    // A thing is going away: it can no longer hold the focus.
    void Forget(const PegThing* thing);

private:
    PegThing* m_focus;
};
