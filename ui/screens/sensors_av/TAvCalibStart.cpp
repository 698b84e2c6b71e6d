/*
 * Opens a calibration wizard and carries it to its confirmation page. Begun fills the record and
 * picks the window, then the constructor takes the working copy the record names. The right key
 * either reads the count and confirms the kind at once, or notes the chosen kind and opens a count
 * page, whose commit reaches CountCommit. The destructor ends the wizard, so this state has to
 * live as long as its later pages use the record and copy.
 */
#include "TAvCalibStart.h"

#include "QAssert.h"
#include "TAvCalibCopy.h"
#include "TAvCalibPages.h"
#include "TNumericWin.h"
#include "TSelectListWin.h"
#include "TSensorText.h"
#include "TUiStateMgr.h"
#include "TWizardHome.h"
#include "TextIds.h"

namespace {
const char* const kModule = "'TAvCalibStart'";
}  // namespace

TAvCalibStart::TAvCalibStart(TBaseWin* window, const FamilyT& family) : TUiState(window), m_family(family) {
    // Begun must have run before this, because the lent copy is read from the record it fills.
    const RecordT* rec = family.record();
    family.copy.Take(rec != nullptr ? rec->lent : nullptr);
}

TAvCalibStart::~TAvCalibStart() {
    // The copy ends first, so a committed value is stored before the family ends its wizard.
    m_family.copy.End();
    m_family.end();
}

TBaseWin* TAvCalibStart::Begun(const FamilyT& family, RecordT& rec, SensorPortT port, u32 type, TPgmSettings* lent) {
    rec.port = port;
    rec.type = type;
    rec.lent = lent;
    // Kinds are numbered from 0, so with three kinds the type 3 means the choice page. The casts
    // in DataAcquire and RightSoftkeyButton rely on this pairing of type and window.
    if (type == family.kindCount) return new TSelectListWin(0);
    return new TNumericWin(0);
}

void TAvCalibStart::DataAcquire() {
    // Built once: coming back (Retry, Back) shows the page as it was left.
    if (m_built) return;
    m_built = true;
    const RecordT* rec = m_family.record();
    if (rec == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    if (rec->type == m_family.kindCount) {
        auto* w = static_cast<TSelectListWin*>(Window());
        TSensorText::Title(w, TSensorText::Of(kTextCalibration), TAvCalibPages::kIcon);
        TAvCalibPages::ChoicePage(w, m_family.kinds, m_family.kindCount);
        return;
    }
    TAvCalibPages::CountPage(static_cast<TNumericWin*>(Window()), TSensorText::SetupTitle(rec->port, m_family.sensor),
                             m_family.wizard.LeftPromptText());
}

TUiState* TAvCalibStart::LeftSoftkeyButton() { return m_family.wizard.Leave(this); }

TUiState* TAvCalibStart::RightSoftkeyButton() {
    RecordT* rec = m_family.record();
    if (rec == nullptr) {
        Q_FAIL(kModule);
        return nullptr;
    }
    m_family.wizard.TakeHome(this);
    if (rec->type != m_family.kindCount) {
        rec->count = TAvCalibPages::Count(static_cast<TNumericWin*>(Window()));
        return m_family.confirmation(rec->type);
    }
    const unsigned long tag = static_cast<TSelectListWin*>(Window())->SelectedTag();
    // kindCount doubles as "not found"; a tag that matches no row leaves the page without a next
    // state.
    u32 kind = m_family.kindCount;
    for (u32 i = 0; i < m_family.kindCount; ++i) {
        if (tag == m_family.kinds[i]) kind = i;
    }
    if (kind == m_family.kindCount) return nullptr;
    // Kept apart from type, which must stay kindCount so that this page still knows its window is
    // a list when the user comes back.
    rec->chosen = kind;
    auto* w = new TNumericWin(0);
    TAvCalibPages::CountPage(w, TSensorText::SetupTitle(rec->port, m_family.sensor), kTextCancel);
    return new TUiStateInputScreen(w, nullptr, m_family.countCommit, nullptr, nullptr);
}

void TAvCalibStart::CountCommit(TUiState* s, const FamilyT& family) {
    RecordT* rec = family.record();
    if (rec == nullptr) {
        Q_FAIL(kModule);
        return;
    }
    rec->count = TAvCalibPages::Count(static_cast<TNumericWin*>(s->Window()));
    TUiState* next = family.confirmation(rec->chosen);
    next->HomeLevel(1);
    if (!TUiStateMgr::AddState(next)) Q_FAIL(kModule);
}
