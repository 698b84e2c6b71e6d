#pragma once
#include "TSpinItem.h"
#include "TSpinner.h"
#include "TTemplateList.h"
#include "Types.h"

// Joins the items of one window's spinners into one sequence for the
// cursor. The sequence is rebuilt at every operation, because a spinner
// may have rebuilt its items since.
class TSpinChannel {
public:
    explicit TSpinChannel(unsigned short startIndex);
    virtual ~TSpinChannel();

    // Appends the spinner (not owned), initialises the cursor and answers
    // the total item count.
    u16 Add(TSpinner* spinner);
    // Forgets a spinner that is about to be deleted; the cursor starts
    // again from the start index.
    void Remove(TSpinner* spinner);
    void Initialize();
    u16 Index() const { return m_active; }
    // Makes item n active when it can spin.
    void Index(unsigned short n);
    // Up or down of the active item, then Validate of every spinner.
    void Up();
    void Down();
    // The previous or next spinnable item, wrapping.
    void Left();
    void Right();

    // The items of every spinner in order, not owned by out.
    void BuildList(TTemplateList<TSpinItem>& out) const;

private:
    void Move(TTemplateList<TSpinItem>& items, long found);
    void Spin(void (TSpinItem::*op)());

    u16 m_active;
    u16 m_start;
    TTemplateList<TSpinner> m_spinners;
};
