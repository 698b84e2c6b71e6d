#pragma once
#include "TListItem.h"
#include "TSpinItem.h"
#include "TString.h"
#include "TTemplateList.h"
#include "Types.h"

class TSpinChannel;

// The base of the value editors: owns the items that show one value,
// builds them from the value and reads the value back from them.
class TSpinner : public TListItem {
public:
    TSpinner() : m_sized(0), m_channel(nullptr) {}
    ~TSpinner() override {}

    // The message shown when Validate fails.
    virtual TString Error() { return TString(); }
    // The allowed range as a text.
    virtual TString Range() { return TString(); }
    // (Re)builds the items from the value.
    virtual void BuildSpinList(char force) { (void)force; }
    // Reads the value back from the items; true when it is acceptable.
    virtual char Validate() { return 1; }
    virtual float CurrentNumericValue() const { return 0.0f; }

    TTemplateList<TSpinItem>& SpinList() { return m_items; }
    const TTemplateList<TSpinItem>& SpinList() const { return m_items; }
    // Set by the spin line after its layout; a rebuild of the items clears it.
    char Sized() const { return static_cast<char>(m_sized); }
    void Sized(char sized) { m_sized = sized != 0 ? 1 : 0; }
    void SetSpinChannel(TSpinChannel* channel) { m_channel = channel; }
    TSpinChannel* SpinChannel() const { return m_channel; }

protected:
    // Replaces the items (the old ones are deleted) and marks the layout
    // stale.
    void ClearItems() {
        m_items.Clear();
        m_sized = 0;
    }
    void AddItem(TSpinItem* item) { m_items.Add(item); }
    // The texts of all items joined.
    TString JoinedText() const;

private:
    u8 m_sized;
    TTemplateList<TSpinItem> m_items;
    TSpinChannel* m_channel;
};
