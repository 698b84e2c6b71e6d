/*
 * Edits a duration as hour digits and a minute field but keeps it as one count of minutes.
 * BuildSpinList splits the count into fields and Validate reads them back, so both depend on the
 * same order: hour digits, fixed text, minutes. Until Validate runs, m_minutes holds the earlier
 * value, and Error and CurrentNumericValue go by that.
 */
#include "TMinutesSpinner.h"

#include <algorithm>

#include "TConstSpinItem.h"
#include "TNumberSpinItem.h"
#include "TStringList.h"
#include "TTextSpinItem.h"
#include "TTimeDate.h"

namespace {

constexpr u32 TEXT_OUTSIDE = 32;
constexpr u32 TEXT_RANGE = 71;

}  // namespace

TMinutesSpinner::TMinutesSpinner(unsigned long minutes, unsigned long bound1, unsigned long bound2)
    : m_minutes(static_cast<u32>(minutes)),
      m_min(static_cast<u32>(std::min(bound1, bound2))),
      m_max(static_cast<u32>(std::max(bound1, bound2))) {
    BuildSpinList(1);
}

void TMinutesSpinner::BuildSpinList(char) {
    ClearItems();
    const u32 hours = (m_minutes / 60) % 1000;
    // The maximum, not the current value, decides the number of hour digits: a maximum of 6000
    // minutes is 100 hours and gives three, so 754 minutes appear as 0, 1, 2 and 34.
    const u32 maxHours = (m_max / 60) % 1000;
    if (maxHours > 99) AddItem(new TNumberSpinItem(0, 9, static_cast<u16>(hours / 100), 1, 1, 1));
    if (maxHours > 9) AddItem(new TNumberSpinItem(0, 9, static_cast<u16>(hours / 10 % 10), 1, 1, 1));
    AddItem(new TNumberSpinItem(0, 9, static_cast<u16>(hours % 10), 1, 1, 1));
    AddItem(new TConstSpinItem(TString(L" hr "), 1));
    AddItem(new TNumberSpinItem(0, 59, static_cast<u16>(m_minutes % 60), 2, 2, 1));
    AddItem(new TConstSpinItem(TString(L" min"), 1));
}

char TMinutesSpinner::Validate() {
    const TTemplateList<TSpinItem>& items = SpinList();
    u32 hours = 0;
    unsigned long i = 0;
    // The hour digits, most significant first, up to the fixed " hr ".
    for (; i < items.Count() && items[i]->CanSpin(); ++i) {
        hours = hours * 10 + static_cast<const TNumberSpinItem*>(items[i])->Value();
    }
    // The loop stopped at the fixed text, so the minutes are one further. Digits 0, 1, 2 and
    // minutes 34 give 12 * 60 + 34 = 754.
    const unsigned long minuteIx = i + 1;
    const u32 minutes = minuteIx < items.Count() ? static_cast<const TNumberSpinItem*>(items[minuteIx])->Value() : 0;
    m_minutes = hours * 60 + minutes;
    return InRange() ? 1 : 0;
}

TString TMinutesSpinner::Error() {
    return InRange() ? TString() : TTextSpinItem::Text(static_cast<ELngMess>(TEXT_OUTSIDE));
}

TString TMinutesSpinner::Range() {
    TStringList args;
    args.Add(new TString(TTimeDate::DurationString(static_cast<u16>(m_min), 0)));
    args.Add(new TString(TTimeDate::DurationString(static_cast<u16>(m_max), 0)));
    TString t = TTextSpinItem::Text(static_cast<ELngMess>(TEXT_RANGE));
    t.Replace(args);
    return t;
}
