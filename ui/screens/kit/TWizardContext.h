#pragma once
#include <memory>

#include "TWizardHome.h"

// A family's running wizard: its home (TWizardHome) and its record, made
// when the wizard begins and freed when its first step ends it. A family
// keeps one as a class static:
//   static TWizardContext<TPirelCalRecord> m_wizard;
//   Create...(port, home): auto* rec = m_wizard.Begin(home); if (!rec) return nullptr; ...
//   ~first step: m_wizard.End();
// A template over the record, so it lives in its header alone.
template <class RecordT>
class TWizardContext : public TWizardHome {
public:
    // The new record, value-initialised; null while a wizard runs.
    RecordT* Begin(TUiState* home) {
        if (!TWizardHome::Begin(home)) return nullptr;
        m_record = std::make_unique<RecordT>();
        return m_record.get();
    }
    void End() {
        m_record.reset();
        TWizardHome::End();
    }
    RecordT* Record() const { return m_record.get(); }

private:
    std::unique_ptr<RecordT> m_record;
};
