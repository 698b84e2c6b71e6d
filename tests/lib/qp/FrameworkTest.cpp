#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QFPrivate.h"
#include "TAssertRecorder.h"
#include "qpcpp.h"

namespace {

enum : QP::QSignal { SIG_A = QP::Q_USER_SIG, SIG_B, SIG_C, SIG_TIME, SIG_GO, SIG_SCHED, MAX_TEST_SIG };

struct TestEvt : QP::QEvt {
    uint32_t payload;
};

std::atomic<int> clockTicks{0};
// When each tick ran (CLOCK_MONOTONIC ns), while a test asks for them.
std::vector<int64_t> tickTimes;
std::atomic<bool> keepTickTimes{false};

// A shared journal of what the objects saw, in order.
class Journal {
public:
    void Add(const std::string& s) {
        std::lock_guard<std::mutex> g(m_lock);
        m_items.push_back(s);
        m_cv.notify_all();
    }
    bool WaitFor(size_t n) {
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::seconds(5), [&] { return m_items.size() >= n; });
    }
    std::vector<std::string> Items() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_items;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_items.clear();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<std::string> m_items;
};

Journal journal;

// Records every user event it gets as "<name>:<sig>:<payload>"; the first
// SIG_GO it gets blocks until released, so tests can queue behind it.
class Recorder : public QP::QActive {
public:
    explicit Recorder(const char* name) : QP::QActive(Q_STATE_CAST(&Recorder::Initial)), m_name(name) {}
    std::atomic<bool> release{true};
    std::atomic<bool> journalPosts{false};

    bool post_(QP::QEvt const* const e, uint_fast16_t const margin) override {
        if (journalPosts) journal.Add(std::string("post:") + m_name);
        return QP::QActive::post_(e, margin);
    }

private:
    static QP::QState Initial(Recorder* const me, QP::QEvt const* const) {
        me->subscribe(SIG_A);
        return Q_TRAN(&Recorder::Active);
    }
    static QP::QState Active(Recorder* const me, QP::QEvt const* const e) {
        if (e->sig >= QP::Q_USER_SIG) {
            if (e->sig == SIG_GO) {
                while (!me->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (e->sig == SIG_SCHED) {
                // The scheduling the object's thread runs under.
                int policy = -1;
                sched_param sp{};
                (void)pthread_getschedparam(pthread_self(), &policy, &sp);
                journal.Add("sched:" + std::to_string(policy) + ":" + std::to_string(sp.sched_priority));
                return Q_HANDLED();
            }
            const uint32_t p = e->sig == SIG_TIME ? 0 : static_cast<TestEvt const*>(e)->payload;
            journal.Add(std::string(me->m_name) + ":" + std::to_string(e->sig) + ":" + std::to_string(p));
            return Q_HANDLED();
        }
        return Q_SUPER(&QP::QHsm::top);
    }
    const char* m_name;
};

TestEvt* NewEvt(QP::QSignal sig, uint32_t payload) {
    auto* e = static_cast<TestEvt*>(QP::QF::newX_(sizeof(TestEvt), 0, sig));
    e->payload = payload;
    return e;
}

class Framework : public ::testing::Test {
protected:
    void SetUp() override {
        QP::QF::init();
        QP::QF::psInit(m_subscr, MAX_TEST_SIG);
        QP::QF::poolInit(m_pool, sizeof(m_pool), sizeof(TestEvt));
        journal.Clear();
        TAssertRecorder::Clear();
    }
    void Start(Recorder& r, uint8_t prio, QP::QEvt const** q) { r.start(prio, q, 32, nullptr, 0, "qp-test"); }
    // Started with a queue of four and held in a SIG_GO until released, so
    // that what is posted meanwhile stays queued.
    static void StartHeld(Recorder& r, QP::QEvt const** q) {
        r.start(4, q, 4, nullptr, 0, "qp-test");
        r.release = false;
        r.post_(NewEvt(SIG_GO, 0), 0);
        while (r.queueUsed() != 0) std::this_thread::yield();
    }

    QP::QSubscrList m_subscr[MAX_TEST_SIG];
    alignas(8) uint8_t m_pool[480 * 8];
};

}  // namespace

void QP::QF::onStartup() { QP::QF::setTickRate(100); }
void QP::QF::onCleanup() {}
void QP::QF_onClockTick() {
    ++clockTicks;
    if (keepTickTimes) {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        tickTimes.push_back(static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    }
    QP::QF::tickX_(0);
}

TEST_F(Framework, PublishPostsToSubscribersHighestPriorityFirst) {
    Recorder low("low"), mid("mid"), high("high");
    QP::QEvt const *q1[32], *q2[32], *q3[32];
    Start(low, 2, q1);
    Start(high, 9, q3);
    Start(mid, 5, q2);
    for (Recorder* r : {&low, &mid, &high}) r->journalPosts = true;
    QP::QF::publish_(NewEvt(SIG_A, 7));
    ASSERT_TRUE(journal.WaitFor(6));
    std::vector<std::string> posts;
    for (const auto& item : journal.Items()) {
        if (item.rfind("post:", 0) == 0) posts.push_back(item);
    }
    EXPECT_EQ(posts, (std::vector<std::string>{"post:high", "post:mid", "post:low"}));
    for (Recorder* r : {&low, &mid, &high}) r->stopAndJoin();
    // One event reached all three and went back to the pool after the last.
    EXPECT_EQ(QP::QF::poolFree(), 480u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// Posters on four threads at once, against an object that keeps falling
// asleep and waking: no wake-up is lost (every event arrives, each once and
// in its poster's order) and the object stops when asked.
TEST_F(Framework, EventsPostedFromManyThreadsEachArriveOnceInTheirPostersOrder) {
    Recorder r("r");
    QP::QEvt const* q[32];
    Start(r, 4, q);
    constexpr uint32_t kPosters = 4, kEach = 2000;
    std::vector<std::thread> posters;
    for (uint32_t t = 0; t < kPosters; ++t) {
        posters.emplace_back([&r, t] {
            for (uint32_t i = 0; i < kEach; ++i) {
                // A full queue refuses the post with a margin; the poster tries again.
                while (!r.post_(NewEvt(SIG_B, t * 100000 + i), 1)) std::this_thread::yield();
                if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    for (auto& p : posters) p.join();
    ASSERT_TRUE(journal.WaitFor(kPosters * kEach));
    std::vector<uint32_t> next(kPosters, 0);
    const std::string prefix = "r:" + std::to_string(SIG_B) + ":";
    for (const auto& item : journal.Items()) {
        ASSERT_EQ(item.rfind(prefix, 0), 0u) << item;
        const uint32_t v = static_cast<uint32_t>(std::stoul(item.substr(prefix.size())));
        ASSERT_EQ(v % 100000, next[v / 100000]) << item;
        ++next[v / 100000];
    }
    EXPECT_EQ(next, std::vector<uint32_t>(kPosters, kEach));
    r.stopAndJoin();
    EXPECT_FALSE(r.isRunning());
    EXPECT_EQ(QP::QF::poolFree(), 480u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// Real-time FIFO at the object's priority when the framework is told so and
// the process may use it; the normal scheduling when it may not, and when
// the framework is not told so.
TEST_F(Framework, AnObjectsThreadRunsRealTimeFifoAtItsPriorityOnlyWhenAskedAndAllowed) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    sched_param probe{};
    probe.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_attr_setschedparam(&attr, &probe);
    pthread_t th;
    const bool allowed = pthread_create(&th, &attr, [](void*) -> void* { return nullptr; }, nullptr) == 0;
    pthread_attr_destroy(&attr);
    if (allowed) pthread_join(th, nullptr);

    const std::string normal = "sched:" + std::to_string(SCHED_OTHER) + ":0";
    const std::string fifo =
        "sched:" + std::to_string(SCHED_FIFO) + ":" + std::to_string(sched_get_priority_max(SCHED_FIFO) - 66 + 5);
    const struct {
        bool realTime;
        std::string want;
    } cases[] = {{false, normal}, {true, allowed ? fifo : normal}};
    EXPECT_FALSE(QP::QF::realTimeThreads()) << "off unless the program turns it on";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.realTime);
        journal.Clear();
        QP::QF::setRealTimeThreads(c.realTime);
        Recorder r("rt");
        QP::QEvt const* q[32];
        Start(r, 5, q);
        QP::QF::setRealTimeThreads(false);
        r.post_(NewEvt(SIG_SCHED, 0), 0);
        ASSERT_TRUE(journal.WaitFor(1));
        EXPECT_EQ(journal.Items(), (std::vector<std::string>{c.want}));
        r.stopAndJoin();
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Framework, LifoPostOvertakesQueuedEvents) {
    Recorder r("r");
    QP::QEvt const* q[32];
    Start(r, 4, q);
    r.release = false;
    r.post_(NewEvt(SIG_GO, 0), 0);
    while (r.queueUsed() != 0) std::this_thread::yield();  // SIG_GO is being handled
    r.post_(NewEvt(SIG_B, 1), 0);
    r.post_(NewEvt(SIG_B, 2), 0);
    r.postLIFO(NewEvt(SIG_C, 3));
    r.release = true;
    ASSERT_TRUE(journal.WaitFor(4));
    const auto items = journal.Items();
    EXPECT_EQ(items[1], "r:" + std::to_string(SIG_C) + ":3");
    EXPECT_EQ(items[2], "r:" + std::to_string(SIG_B) + ":1");
    EXPECT_EQ(items[3], "r:" + std::to_string(SIG_B) + ":2");
    r.stopAndJoin();
}

TEST_F(Framework, ExhaustedPoolAssertsAndHandsOutADroppedEvent) {
    Recorder r("r");
    QP::QEvt const* q[32];
    Start(r, 4, q);
    std::vector<QP::QEvt*> held;
    for (int i = 0; i < 480; ++i) held.push_back(QP::QF::newX_(8, 0, SIG_B));
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    QP::QEvt* extra = QP::QF::newX_(8, 0, SIG_B);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(TAssertRecorder::Count(), 1u);
    EXPECT_TRUE(TAssertRecorder::Has("'QF'"));
    // The scratch event is never delivered nor recycled.
    EXPECT_FALSE(r.post_(extra, 0));
    QP::QF::publish_(extra);
    for (QP::QEvt* e : held) QP::QF::gc(e);
    EXPECT_EQ(QP::QF::poolFree(), 480u);
    r.stopAndJoin();
    EXPECT_TRUE(journal.Items().empty());
}

TEST_F(Framework, OverflowingQueueAssertsAndDropsTheEvent) {
    Recorder r("r");
    QP::QEvt const* q[4];
    StartHeld(r, q);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.post_(NewEvt(SIG_B, i), 0));
    EXPECT_FALSE(r.post_(NewEvt(SIG_B, 99), 1));  // with a margin: refused quietly
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    EXPECT_FALSE(r.post_(NewEvt(SIG_B, 100), 0));
    EXPECT_EQ(TAssertRecorder::Count(), 1u);
    r.release = true;
    ASSERT_TRUE(journal.WaitFor(5));
    r.stopAndJoin();
    EXPECT_EQ(QP::QF::poolFree(), 480u);
}

// A busy subscriber with a short queue and a publisher of change notices
// far faster than it: each notice takes one slot however often it comes,
// other events still queue behind it, and once the notice is taken a new
// one is queued again.
TEST_F(Framework, ChangeNoticesTakeOneSlotOfABusySubscriber) {
    Recorder busy("busy");
    QP::QEvt const* q[4];
    StartHeld(busy, q);
    for (int i = 0; i < 100; ++i) QP::QF::publishOnce_(NewEvt(SIG_A, 0));
    EXPECT_EQ(busy.queueUsed(), 1u);
    EXPECT_TRUE(busy.post_(NewEvt(SIG_B, 1), 0));
    for (int i = 0; i < 100; ++i) QP::QF::publishOnce_(NewEvt(SIG_A, 0));
    EXPECT_EQ(busy.queueUsed(), 2u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    busy.release = true;
    ASSERT_TRUE(journal.WaitFor(3));
    const std::string a = "busy:" + std::to_string(SIG_A) + ":0";
    EXPECT_EQ(journal.Items(),
              (std::vector<std::string>{"busy:" + std::to_string(SIG_GO) + ":0", a, "busy:" + std::to_string(SIG_B) + ":1"}));
    QP::QF::publishOnce_(NewEvt(SIG_A, 0));
    ASSERT_TRUE(journal.WaitFor(4));
    EXPECT_EQ(journal.Items().back(), a);
    busy.stopAndJoin();
    EXPECT_EQ(QP::QF::poolFree(), 480u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

TEST_F(Framework, OneShotTimeEventsFireOnTheirTick) {
    Recorder r("r");
    QP::QEvt const* q[32];
    Start(r, 4, q);
    QP::QTimeEvt t1(&r, SIG_TIME), t2(&r, SIG_TIME), t3(&r, SIG_TIME);
    t1.armX(1);
    t2.armX(3);
    t3.armX(5);
    EXPECT_EQ(t2.ctr(), 3u);
    const size_t expectAfter[] = {1, 1, 2, 2, 2};  // t3 is disarmed at tick 4
    for (int tick = 1; tick <= 5; ++tick) {
        if (tick == 4) {
            EXPECT_TRUE(t3.disarm());
        }
        QP::QF::tickX_(0);
        ASSERT_TRUE(journal.WaitFor(expectAfter[tick - 1]));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(journal.Items().size(), expectAfter[tick - 1]) << "tick " << tick;
    }
    EXPECT_FALSE(t1.disarm());  // one-shot: disarmed after firing
    EXPECT_FALSE(t2.rearm(2));  // re-arming a fired event arms it again
    QP::QF::tickX_(0);
    QP::QF::tickX_(0);
    ASSERT_TRUE(journal.WaitFor(3));
    r.stopAndJoin();
}

TEST_F(Framework, EveryTimeEventDueInOneTickIsPosted) {
    // Far more than fit in any fixed batch: 150 one-shots and 50 periodic
    // events fall due in the same tick, the periodic ones again in the next.
    Recorder r("r");
    QP::QEvt const* q[256];
    r.start(4, q, 256, nullptr, 0, "qp-test");
    std::vector<std::unique_ptr<QP::QTimeEvt>> evts;
    for (int i = 0; i < 200; ++i) {
        evts.push_back(std::make_unique<QP::QTimeEvt>(&r, SIG_TIME));
        evts.back()->armX(1, i < 150 ? 0 : 1);
    }
    QP::QF::tickX_(0);
    EXPECT_TRUE(journal.WaitFor(200)) << journal.Items().size();
    QP::QF::tickX_(0);
    EXPECT_TRUE(journal.WaitFor(250)) << journal.Items().size();
    for (auto& t : evts) t->disarm();
    r.stopAndJoin();
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

namespace {

// A machine with nested states that journals entries, exits and inits:
//   top
//   +- S            (initial -> S1)
//      +- S1        (initial -> S11)
//      |  +- S11
//      +- S2        (initial -> S21)
//         +- S21
class Nested : public QP::QHsm {
public:
    Nested() : QP::QHsm(Q_STATE_CAST(&Nested::Initial)) {}
    std::vector<std::string> log;

private:
    static QP::QState Initial(Nested* const me, QP::QEvt const* const) { return Q_TRAN(&Nested::S); }
    static QP::QState Common(Nested* const me, QP::QEvt const* const e, const char* name) {
        if (e->sig == QP::Q_ENTRY_SIG) me->log.push_back(std::string(name) + "-entry");
        if (e->sig == QP::Q_EXIT_SIG) me->log.push_back(std::string(name) + "-exit");
        return 0;
    }
    static QP::QState S(Nested* const me, QP::QEvt const* const e) {
        Common(me, e, "S");
        switch (e->sig) {
            case QP::Q_ENTRY_SIG:
            case QP::Q_EXIT_SIG:
                return Q_HANDLED();
            case QP::Q_INIT_SIG:
                return Q_TRAN(&Nested::S1);
            case SIG_C:
                return Q_TRAN(&Nested::S);  // to an ancestor: leaves and re-enters it
        }
        return Q_SUPER(&QP::QHsm::top);
    }
    static QP::QState S1(Nested* const me, QP::QEvt const* const e) {
        Common(me, e, "S1");
        switch (e->sig) {
            case QP::Q_ENTRY_SIG:
            case QP::Q_EXIT_SIG:
                return Q_HANDLED();
            case QP::Q_INIT_SIG:
                return Q_TRAN(&Nested::S11);
            case SIG_A:
                return Q_TRAN(&Nested::S2);
        }
        return Q_SUPER(&Nested::S);
    }
    static QP::QState S11(Nested* const me, QP::QEvt const* const e) {
        Common(me, e, "S11");
        switch (e->sig) {
            case QP::Q_ENTRY_SIG:
            case QP::Q_EXIT_SIG:
                return Q_HANDLED();
            case SIG_B:
                return Q_TRAN(&Nested::S11);  // self-transition
        }
        return Q_SUPER(&Nested::S1);
    }
    static QP::QState S2(Nested* const me, QP::QEvt const* const e) {
        Common(me, e, "S2");
        switch (e->sig) {
            case QP::Q_ENTRY_SIG:
            case QP::Q_EXIT_SIG:
                return Q_HANDLED();
            case QP::Q_INIT_SIG:
                return Q_TRAN(&Nested::S21);
        }
        return Q_SUPER(&Nested::S);
    }
    static QP::QState S21(Nested* const me, QP::QEvt const* const e) {
        Common(me, e, "S21");
        switch (e->sig) {
            case QP::Q_ENTRY_SIG:
            case QP::Q_EXIT_SIG:
                return Q_HANDLED();
            case SIG_A:
                return Q_TRAN(&Nested::S11);
        }
        return Q_SUPER(&Nested::S2);
    }
};

}  // namespace

TEST(StateMachine, EntryAndExitRunThroughTheCommonAncestor) {
    TAssertRecorder::Clear();
    Nested m;
    m.init();
    EXPECT_EQ(m.log, (std::vector<std::string>{"S-entry", "S1-entry", "S11-entry"}));

    struct Step {
        QP::QSignal sig;
        std::vector<std::string> expected;
    } steps[] = {
        // S11 -> S2 (handled by S1): leave S11 and S1, enter S2, init into S21.
        {SIG_A, {"S11-exit", "S1-exit", "S2-entry", "S21-entry"}},
        // S21 -> S11: LCA is S.
        {SIG_A, {"S21-exit", "S2-exit", "S1-entry", "S11-entry"}},
        {SIG_B, {"S11-exit", "S11-entry"}},
        {SIG_C, {"S11-exit", "S1-exit", "S-exit", "S-entry", "S1-entry", "S11-entry"}},
    };
    for (const auto& s : steps) {
        m.log.clear();
        const QP::QEvt e{s.sig, 0, 0};
        m.dispatch(&e);
        EXPECT_EQ(m.log, s.expected) << "signal " << s.sig;
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

namespace {
std::atomic<int> msCount{0};
void OnMs(int) { ++msCount; }
void OnAlarm(int) { QP::QF::stop(); }
}  // namespace

// With a phase, the tick falls on the phase's grid and takes the 1 ms
// signal that comes just before it: never earlier than that, never lost.
class FrameworkRun : public ::testing::TestWithParam<bool> {};

TEST_P(FrameworkRun, HoldsTheTickWhileAOneMillisecondSignalRunsAndStopsFromASignalHandler) {
    const bool phased = GetParam();
    QP::QF::init();
    QP::QF::setRealTimeTick(false);
    struct sigaction sa {};
    sa.sa_handler = &OnMs;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGRTMIN, &sa, nullptr);
    sigevent sev{};
    sev.sigev_notify = SIGEV_SIGNAL;
    sev.sigev_signo = SIGRTMIN;
    timer_t timer;
    ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &sev, &timer), 0);
    itimerspec ms{{0, 1000000}, {0, 1000000}};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timer_settime(timer, 0, &ms, nullptr);
    // The grid a quarter millisecond after the signal's expiries.
    constexpr int64_t kEarly = 500000;
    const int64_t phase = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec + 1250000;
    if (phased) QP::QF::setTickPhase({static_cast<time_t>(phase / 1000000000LL), static_cast<long>(phase % 1000000000LL)},
                                     static_cast<uint32_t>(kEarly));
    tickTimes.clear();
    tickTimes.reserve(400);
    keepTickTimes = true;

    // SIGALRM after one second stops the loop from inside a signal handler.
    struct sigaction stopSa {};
    stopSa.sa_handler = &OnAlarm;
    sigemptyset(&stopSa.sa_mask);
    sigaction(SIGALRM, &stopSa, nullptr);
    clockTicks = 0;
    alarm(1);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(QP::QF::run(), 0);
    keepTickTimes = false;
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    timer_delete(timer);
    signal(SIGRTMIN, SIG_IGN);

    EXPECT_GT(msCount.load(), 500);  // the 1 ms signal really interrupted the sleeps
    const double rate = clockTicks.load() / secs;
    EXPECT_NEAR(rate, 100.0, 8.0);
    EXPECT_LT(secs, 2.0);
    if (!phased || tickTimes.size() < 2) return;
    // The first tick at once; tick i not before grid point i, less kEarly.
    // Grid point 0 is the last one before the loop's start, a moment
    // before the first tick (taken 1 ms before it: at worst a period early,
    // which only makes the check milder).
    constexpr int64_t kPeriod = 10000000;
    const int64_t first = tickTimes[0] - 1000000 - phase;
    const int64_t grid0 = phase + (first / kPeriod - (first < 0 && first % kPeriod != 0 ? 1 : 0)) * kPeriod;
    for (size_t i = 1; i < tickTimes.size(); ++i) {
        ASSERT_GE(tickTimes[i], grid0 + static_cast<int64_t>(i) * kPeriod - kEarly) << "tick " << i;
    }
    QP::QF::init();
}

INSTANTIATE_TEST_SUITE_P(Phase, FrameworkRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "OnTheSignalsGrid" : "Free"; });


TEST_F(Framework, DrivenObjectRunsItsQueueOnTheCallersThreadAndTellsArmedEvents) {
    Recorder r("d");
    QP::QEvt const* q[32];
    r.startDriven(4, q, 32);
    QP::QTimeEvt t(&r, SIG_TIME);
    EXPECT_FALSE(t.isArmed());
    t.armX(2);
    EXPECT_TRUE(t.isArmed());
    QP::QF::tickX_(0);
    EXPECT_EQ(r.dispatchQueued(), 0u);
    QP::QF::tickX_(0);
    EXPECT_FALSE(t.isArmed());  // one-shot: fired
    QP::QF::publish_(NewEvt(SIG_A, 7));
    EXPECT_TRUE(journal.Items().empty());  // nothing runs until the caller asks
    EXPECT_EQ(r.dispatchQueued(), 2u);
    EXPECT_EQ(journal.Items(), (std::vector<std::string>{"d:" + std::to_string(SIG_TIME) + ":0", "d:4:7"}));
    const auto freeBefore = QP::QF::poolFree();
    QP::QF::publish_(NewEvt(SIG_A, 8));
    r.stopDriven();  // drops the queued event back into the pool
    EXPECT_EQ(QP::QF::poolFree(), freeBefore);
}

// An object that falls behind: its periodic time event, due on every tick,
// waits in its queue once, however many ticks pass.
TEST_F(Framework, ATimeEventDueWhileItStillWaitsInTheQueueIsQueuedOnce) {
    Recorder r("d");
    QP::QEvt const* q[32];
    r.startDriven(4, q, 32);
    QP::QTimeEvt every(&r, SIG_TIME), once(&r, SIG_TIME);
    every.armX(1, 1);
    for (int i = 0; i < 200; ++i) {
        if (i == 100) once.armX(1);  // a one-shot beside it still comes
        QP::QF::tickX_(0);
    }
    EXPECT_EQ(r.queueUsed(), 2u);
    EXPECT_EQ(r.dispatchQueued(), 2u);
    QP::QF::tickX_(0);  // taken: due again, queued again
    EXPECT_EQ(r.dispatchQueued(), 1u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    every.disarm();
    r.stopDriven();
}

// The tick count wraps after 2^32 ticks, 497 days at 100 a second: events
// armed across the wrap, re-armed sooner, disarmed or armed between others
// each fire on their own ticks, and their counts run down across it.
TEST_F(Framework, TimeEventsFireOnTheirTicksAcrossTheTickCountsWrap) {
    QP::detail::fw().ticks = 0xFFFFFFFFu - 5;
    static const char* const kNames[6] = {"a", "b", "c", "d", "e", "f"};
    QP::QEvt const* q[6][8];
    std::vector<std::unique_ptr<Recorder>> r;
    std::vector<std::unique_ptr<QP::QTimeEvt>> t;
    for (int i = 0; i < 6; ++i) {
        r.push_back(std::make_unique<Recorder>(kNames[i]));
        r[i]->startDriven(static_cast<uint8_t>(10 + i), q[i], 8);
        t.push_back(std::make_unique<QP::QTimeEvt>(r[i].get(), SIG_TIME));
    }
    t[0]->armX(3);
    t[1]->armX(4, 4);
    t[2]->armX(20);
    t[3]->armX(6);
    t[5]->armX(30);
    std::vector<int> fired[6];
    for (int tick = 1; tick <= 32; ++tick) {
        switch (tick) {
            case 2: EXPECT_TRUE(t[2]->rearm(5)); break;  // sooner: due at tick 6
            case 5: EXPECT_TRUE(t[3]->disarm()); break;
            case 10: t[4]->armX(10); break;  // due at tick 19, among the others
            case 12: EXPECT_EQ(t[5]->ctr(), 19u); break;
            case 13: EXPECT_TRUE(t[1]->disarm()); break;
            default: break;
        }
        QP::QF::tickX_(0);
        for (int i = 0; i < 6; ++i) {
            if (r[i]->dispatchQueued() != 0) fired[i].push_back(tick);
        }
    }
    const std::vector<int> expect[6] = {{3}, {4, 8, 12}, {6}, {}, {19}, {30}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fired[i], expect[i]) << "event " << i;
    for (auto& e : t) EXPECT_FALSE(e->isArmed());
    for (auto& x : r) x->stopDriven();
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
}

// A burst published with a margin: a subscriber that keeps up gets every
// event, one that does not is passed over once its queue nears the margin;
// nothing asserts, and every event goes back to the pool.
TEST_F(Framework, APublishWithAMarginPassesOverANearlyFullQueueWithoutAnAssertion) {
    Recorder slow("slow"), quick("quick");
    QP::QEvt const *q1[32], *q2[32];
    slow.startDriven(3, q1, 32);
    quick.startDriven(5, q2, 32);
    for (uint32_t i = 0; i < 1000; ++i) {
        auto* e = static_cast<TestEvt*>(QP::QF::newX_(sizeof(TestEvt), 32, SIG_A));
        ASSERT_NE(e, nullptr);
        e->payload = i;
        QP::QF::publish_(e, 8);
        quick.dispatchQueued();
    }
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    EXPECT_EQ(slow.queueUsed(), 32u - 8u);
    EXPECT_EQ(QP::QF::poolFree(), 480u - 24u);
    EXPECT_EQ(slow.dispatchQueued(), 24u);
    EXPECT_EQ(QP::QF::poolFree(), 480u);
    size_t quickGot = 0;
    for (const auto& item : journal.Items()) quickGot += item.rfind("quick:", 0) == 0;
    EXPECT_EQ(quickGot, 1000u);
    // The pool's own margin: null once fewer would remain, no assertion.
    std::vector<QP::QEvt*> held;
    while (QP::QEvt* e = QP::QF::newX_(sizeof(TestEvt), 32, SIG_B)) held.push_back(e);
    EXPECT_EQ(held.size(), 480u - 32u);
    EXPECT_EQ(TAssertRecorder::Count(), 0u);
    for (QP::QEvt* e : held) QP::QF::gc(e);
    EXPECT_EQ(QP::QF::poolFree(), 480u);
    slow.stopDriven();
    quick.stopDriven();
}
