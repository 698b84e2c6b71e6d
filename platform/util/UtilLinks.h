#pragma once
#include "TEventIds.h"
#include "TLink.h"
#include "Types.h"

// The upward calls of the utility layer, one link per provider.

// Where every layer records an event: the event log registers itself at
// bring-up; before that (and without it) events are dropped.
class IEventSink {
public:
    virtual void AddEvent(TEventIds::EventIdT id, char lock) = 0;

protected:
    ~IEventSink() = default;
};

// The user time offset kept by the general settings.
class ITimeOffsetStore {
public:
    virtual s32 GetTimeOffsetSecs() = 0;
    virtual bool PutTimeOffsetSecs(s32 secs) = 0;

protected:
    ~ITimeOffsetStore() = default;
};

// Bytes at the start of a battery-backed SRAM block (the calendar keeps its
// copy of the user time offset in block 22).
class ISramBlocks {
public:
    virtual bool Read(u32 block, u8* data, u32 length) = 0;
    virtual bool Write(u32 block, const u8* data, u32 length) = 0;

protected:
    ~ISramBlocks() = default;
};

// The system object counts the active objects that have shut down for a
// reboot (TRebootAck reports each object once).
class IRebootCounter {
public:
    virtual void IncrementRebootCounter() = 0;

protected:
    ~IRebootCounter() = default;
};

// Stand-ins: events dropped, reboot acknowledgements dropped; an in-memory offset and SRAM copy, both
// starting at the default zone's -25200 s.
extern TLink<IEventSink> eventSinkLinkG;
extern TLink<ITimeOffsetStore> timeOffsetLinkG;
extern TLink<ISramBlocks> sramBlockLinkG;
extern TLink<IRebootCounter> rebootCounterLinkG;

// Every link of this layer on its stand-in, with default contents (tests).
void WireUtilStandIns();
