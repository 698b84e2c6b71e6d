#pragma once
#include "ELngMess.h"
#include "TBaseWin.h"

// The keypad test: names each key when it is pressed. The keys do nothing
// else, except the left soft key pressed twice in a row, which is Back.
class TKeypadDiagWin : public TBaseWin {
public:
    TKeypadDiagWin();
    ~TKeypadDiagWin() override;

    int Message(const PegMessage& msg) override;
    void Draw(const PegRect& invalid) override;
    // The heading, then the pressed key's line ("Key Pressed: Up Arrow")
    // once a key was pressed.
    void Describe(PegModelItem& item) const override;

    u16 LastKey() const { return m_lastKey; }
    ELngMess KeyName() const { return m_keyName; }

private:
    u16 m_lastKey;
    ELngMess m_keyName;
};
