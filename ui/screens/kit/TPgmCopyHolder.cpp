/*
 * Keeps an editable program copy beside an image of its starting bytes; Store merges the bytes
 * that differ onto a fresh copy.
 */
#include "TPgmCopyHolder.h"

#include <cstring>

#include "TPgmFile.h"

TPgmCopyHolder::TPgmCopyHolder() { Take(); }

TPgmCopyHolder::~TPgmCopyHolder() = default;

void TPgmCopyHolder::Take() {
    m_copy = Fresh();
    std::memcpy(m_base, m_copy->PgmPtr(), TPgmSettings::PGM_SIZE);
}

bool TPgmCopyHolder::IsChanged() const {
    // Bytes from PGM_ID_OFFSET on are left out, because StoreCopy renews the ID itself.
    return std::memcmp(m_base, m_copy->PgmPtr(), TPgmSettings::PGM_ID_OFFSET) != 0;
}

bool TPgmCopyHolder::Store() {
    if (!IsChanged()) return true;
    std::unique_ptr<TPgmSettings> fresh = Fresh();
    const u8* mine = m_copy->PgmPtr();
    u8* out = fresh->PgmPtr();
    for (u32 i = 0; i < TPgmSettings::PGM_ID_OFFSET; ++i) {
        if (mine[i] != m_base[i]) out[i] = mine[i];
    }
    const bool ok = StoreCopy(*fresh);
    // Taken again even after a refusal, which drops the user's edits.
    Take();
    return ok;
}

std::unique_ptr<TPgmSettings> TPgmCopyHolder::Fresh() {
    auto p = std::make_unique<TPgmSettings>(0);
    TPgmFile::CopyPgm(p.get());
    return p;
}

bool TPgmCopyHolder::StoreCopy(TPgmSettings& pgm) {
    pgm.UpdatePgmID();
    return TPgmFile::SetPgm(&pgm);
}
