#pragma once
#include "TKbPollDriver.h"
#include "Types.h"

class PegThing;

// The only bridge between the program and the toolkit's message queue.
class TMsg {
public:
    // The user message of each key and key state: 0x4000 + 3 x key + state.
    static const u16 m_keyMap[8][3];

    TMsg() {}
    // Folds the key's message into the queue (a key still waiting is not
    // queued twice), then extends the password unlock.
    static void ProcessKey(TKbPollDriver::KeyT key, TKbPollDriver::KeyStateT state);
    // Shows the window when the request is pumped.
    static void AddWin(PegThing* window);
    // The toolkit removes and deletes the window when the request is pumped;
    // it owns the window from here on.
    static void CloseWin(PegThing* window);
    // Pops and dispatches one message: -22 when it was the exit, else 0.
    static int PegUpdate();
    // Queues the exit and pumps until it is reached.
    static void AppExit();
};
