#pragma once
#include "TFileInterface.h"
#include "Types.h"

// Which packets of an upload of a settings file (program, manufacturing or
// general settings) may be kept, one upload per slave link: the header at
// offset 0 is judged before any byte of it is kept, and no later packet is
// kept on a link whose upload has no accepted header. A refused header
// ends the link's upload, so nothing behind it is ever taken.
class TTransferGate {
public:
    enum StepT : u8 { STEP_REFUSED, STEP_KEEP, STEP_LAST };
    typedef bool (*HeaderCheckT)(const u8* header);

    TTransferGate(u32 fileWords, HeaderCheckT headerOk);

    // A new upload on the link: no header yet.
    void Open(SlavePortT link);
    // Whether the packet is refused, to be kept, or to be kept as the last
    // one (it reaches the end of the file), after which the whole file is
    // checked. The packet lies within the file when it is not refused.
    StepT Admit(SlavePortT link, u32 wordOffset, u16 wordCount, const u8* src);

private:
    const u32 m_fileWords;
    const HeaderCheckT m_headerOk;
    bool m_headerTaken[SLAVE_PORT_COUNT];
};
