#pragma once
#include <memory>

#include "TPgmSettings.h"
#include "Types.h"

// A program copy a settings menu holds from its opening to its closing.
// At the close only the bytes the user changed go onto a fresh copy of the
// live program, so what a PC wrote through file 23 meanwhile stays; no
// change, no store. Every menu family that holds a copy stores it this way,
// never the whole copy: a stale copy would undo a PC's writes and, through
// a changed log channel, erase the logs. Also the fresh copy of a screen
// that stores at once.
class TPgmCopyHolder {
public:
    TPgmCopyHolder();
    ~TPgmCopyHolder();
    TPgmCopyHolder(const TPgmCopyHolder&) = delete;
    TPgmCopyHolder& operator=(const TPgmCopyHolder&) = delete;

    TPgmSettings* Pgm() { return m_copy.get(); }
    bool IsChanged() const;
    // True when nothing changed or the changes were stored; false when the
    // program refused them (the live program is kept). The holder then
    // holds the live program again.
    bool Store();

    // A writable copy of the live program now.
    static std::unique_ptr<TPgmSettings> Fresh();
    // SetPgm of a copy; false when refused.
    static bool StoreCopy(TPgmSettings& pgm);

private:
    void Take();

    std::unique_ptr<TPgmSettings> m_copy;
    u8 m_base[TPgmSettings::PGM_SIZE];
};
