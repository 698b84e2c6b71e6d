#pragma once
#include "TListItem.h"
#include "TString.h"
#include "TStringList.h"
#include "Types.h"

// One field of a spin line: fixed, spinnable, or spinnable and under the
// cursor. The group number puts extra space before fields of a higher group.
class TSpinItem : public TListItem {
public:
    enum SpinItemModeT : u32 { SPIN_FIXED = 0, SPIN_SPINNABLE = 1, SPIN_ACTIVE = 2 };

    explicit TSpinItem(u16 grouping) : m_mode(SPIN_FIXED), m_grouping(grouping == 0 ? 1 : grouping) {}
    ~TSpinItem() override {}

    virtual u16 Index() const { return 0; }
    virtual void Index(unsigned short) {}
    virtual TString String() const = 0;
    virtual void String(const TString& t) = 0;
    // The texts whose widest one decides the field's width.
    virtual void WidestStrings(TStringList& out) = 0;
    virtual void Up() {}
    virtual void Down() {}

    SpinItemModeT Mode() const { return m_mode; }
    void Mode(SpinItemModeT mode) { m_mode = mode; }
    bool CanSpin() const { return m_mode != SPIN_FIXED; }
    bool IsActive() const { return m_mode == SPIN_ACTIVE; }
    u16 Grouping() const { return m_grouping; }

protected:
    // index one step up (+1) or down (-1) over length choices, wrapping.
    static u16 Step(u16 index, u16 length, int step) {
        if (length == 0) return 0;
        if (step > 0) return index + 1 >= length ? 0 : static_cast<u16>(index + 1);
        return (index == 0 || index >= length) ? static_cast<u16>(length - 1) : static_cast<u16>(index - 1);
    }

private:
    SpinItemModeT m_mode;
    u16 m_grouping;
};
