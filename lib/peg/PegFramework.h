#pragma once
#include "PegRect.h"
#include "PegResourceManager.h"

class L16Screen;
class PegMessageQueue;
class PegPresentationManager;
class PegThing;
class PegTimerManager;

// The program's screen driver factory; the toolkit calls it on Create.
L16Screen* CreatePegScreen(const PegRect& rect);

// The toolkit's lifetime and its shared parts. UI thread only.
class PegFramework {
public:
    // Creates the screen (through CreatePegScreen), the message queue, the
    // timer manager and the presentation manager for the rectangle; false
    // when it already exists or the screen could not be made.
    static bool Create(const PegRect& rect);
    // Deletes the windows still on the screen and those waiting in close
    // requests, discards the queue and the timers, deletes the screen.
    static void Destroy();
    static bool IsCreated() { return m_presentation != nullptr; }

    static L16Screen* Screen() { return m_screen; }
    static PegMessageQueue* MessageQueue() { return m_queue; }
    static PegTimerManager* Timers() { return m_timers; }
    static PegPresentationManager* Presentation() { return m_presentation; }
    static PegResourceManager& Resources() { return m_resources; }

    // Pops one message, dispatches it and brings the screen up to date;
    // returns the handler's answer (0 also for an empty queue).
    static int Pump();
    // One toolkit tick of every timer.
    static void TimerTick();
    // Called by every thing as it goes: its queued messages and timers go.
    static void Forget(const PegThing* thing);

private:
    static L16Screen* m_screen;
    static PegMessageQueue* m_queue;
    static PegTimerManager* m_timers;
    static PegPresentationManager* m_presentation;
    static PegResourceManager m_resources;
};
