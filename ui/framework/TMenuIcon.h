#pragma once
#include "ELngMess.h"
#include "PegThing.h"
#include "Types.h"

// One cell of the icon menu: a 36-pixel icon with its caption below, on
// the selection picture while selected.
class TMenuIcon : public PegThing {
public:
    TMenuIcon(const PegRect& rect, unsigned int bitmapId, ELngMess text);
    ~TMenuIcon() override;

    void Draw(const PegRect& invalid) override;
    void Describe(PegModelItem& item) const override;
    // Redraws the cell when the mark changes.
    void Selected(char on);
    bool Selected() const { return m_selected != 0; }
    u32 BitmapID() const { return m_bitmapId; }
    ELngMess TextID() const { return m_text; }

private:
    u32 m_bitmapId;
    ELngMess m_text;
    u8 m_selected;
};
