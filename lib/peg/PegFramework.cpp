/*
 * Builds and tears down the toolkit's shared objects and drives its main cycle. Create makes the
 * screen, the queue, the timers that are handed the queue, and last the presentation manager,
 * whose pointer doubles as the created flag. Each Pump handles at most one message and then
 * updates the screen.
 */
#include "PegFramework.h"

#include "L16Screen.h"
#include "PegMessageQueue.h"
#include "PegPresentationManager.h"
#include "PegTimerManager.h"

L16Screen* PegFramework::m_screen = nullptr;
PegMessageQueue* PegFramework::m_queue = nullptr;
PegTimerManager* PegFramework::m_timers = nullptr;
PegPresentationManager* PegFramework::m_presentation = nullptr;
PegResourceManager PegFramework::m_resources;

bool PegFramework::Create(const PegRect& rect) {
    if (IsCreated()) return false;
    m_screen = CreatePegScreen(rect);
    if (m_screen == nullptr) return false;
    m_screen->Init();
    m_queue = new PegMessageQueue();
    m_timers = new PegTimerManager(*m_queue);
    m_presentation = new PegPresentationManager(PegRect(0, 0, m_screen->Width() - 1, m_screen->Height() - 1));
    return true;
}

void PegFramework::Destroy() {
    if (!IsCreated()) return;
    // Windows handed over for closing belong to the toolkit even when the
    // request was never pumped; deleting one purges its other requests.
    PegMessage m;
    while (m_queue->TakeFirst(PM_CLOSE, &m)) {
        if (m.source != nullptr && m.source != m_presentation) delete m.source;
    }
    // Forget, called as the windows go, must skip the dying manager but still reach the queue and
    // the timers. So the pointer is cleared before the delete, and those two are deleted
    // afterwards.
    PegPresentationManager* presentation = m_presentation;
    m_presentation = nullptr;
    delete presentation;
    delete m_timers;
    m_timers = nullptr;
    delete m_queue;
    m_queue = nullptr;
    delete m_screen;
    m_screen = nullptr;
}

int PegFramework::Pump() {
    if (!IsCreated()) return 0;
    PegMessage m;
    int result = 0;
    // An empty queue leaves the result at 0, yet the screen update below still runs.
    if (m_queue->Pop(&m)) result = m_presentation->Dispatch(m);
    // The handler may have destroyed the toolkit (it never should).
    if (IsCreated()) m_presentation->Update();
    return result;
}

void PegFramework::TimerTick() {
    if (m_timers != nullptr) m_timers->Tick();
}

void PegFramework::Forget(const PegThing* thing) {
    if (m_queue != nullptr) m_queue->Purge(thing);
    if (m_timers != nullptr) m_timers->KillAll(thing);
    if (m_presentation != nullptr) m_presentation->Forget(thing);
}
