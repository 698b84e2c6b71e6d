// The measuring side of scripts/bench.sh.
//   zpk-bench hub PROGRAM_LINK PEER_LINK      joins two terminals as the board does
//   zpk-bench turn TTY ADDR CODE LEN COUNT ROUNDS [TTY2 CODE2]
//                                             turnarounds in ms of COUNT requests in
//                                             ROUNDS rounds (see Turn)
//   zpk-bench idle [cpus=A,B,..] [floor=PROGRAM] PID [PID2 [PID3]] SECONDS ROUNDS
//                                             CPU %, wake-ups per second, RSS in KiB
//                                             (see Idle)
//   zpk-bench pool < LINES                    the idle lines of several loggers as one
//                                             (see Pool)
//   zpk-bench first TTY ADDR RETRY_MS T0_NS   seconds from T0 to the first answer
//   zpk-bench settles GPIO_DIR                GPIO exports and unexports until SIGTERM
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Crc.h"
#include "TPtyHub.h"

namespace {

using Bytes = std::vector<u8>;

u64 NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<u64>(t.tv_sec) * 1000000000u + static_cast<u64>(t.tv_nsec);
}

u64 RealNowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<u64>(t.tv_sec) * 1000000000u + static_cast<u64>(t.tv_nsec);
}

int OpenRaw(const char* path) {
    const int fd = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B115200);
        cfsetospeed(&t, B115200);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// A request of the code and its reply's length. Code 8 carries LEN bytes in
// all and comes back unchanged; code 6 is echoed too.
Bytes Request(u8 addr, u8 code, size_t len, size_t& replyLen) {
    Bytes q = {addr, code};
    switch (code) {
        case 8:
            q.resize(len < 4 ? 4 : len - 2, 0);
            for (size_t i = 2; i < q.size(); ++i) q[i] = static_cast<u8>(i);
            break;
        case 6: q.insert(q.end(), {0x00, 0x01, 0x00, 0x03}); break;
        case 3: q.insert(q.end(), {0x00, 0x00, 0x00, static_cast<u8>(len)}); break;
        default: break;
    }
    const u16 crc = Crc(0xFFFF, q.data(), static_cast<u32>(q.size()));
    q.push_back(static_cast<u8>(crc >> 8));
    q.push_back(static_cast<u8>(crc & 0xFF));
    switch (code) {
        case 17: replyLen = 17; break;
        case 100: replyLen = 128; break;
        case 3: replyLen = 5 + 2 * len; break;
        default: replyLen = q.size(); break;
    }
    return q;
}

void Drain(int fd) {
    u8 buf[4096];
    while (read(fd, buf, sizeof(buf)) > 0) {
    }
}

// Sends q and reads until replyLen bytes came: 1 a sound reply of q's code,
// 0 a time-out, -1 a reply of another code, an exception or a bad CRC. With
// longestGapMs, the longest silence between two reads of the reply's bytes.
int Exchange(int fd, const Bytes& q, size_t replyLen, int timeoutMs, double* longestGapMs = nullptr) {
    if (write(fd, q.data(), q.size()) != static_cast<ssize_t>(q.size())) return 0;
    u8 buf[4096];
    size_t got = 0;
    u64 lastRead = 0;
    const u64 until = NowNs() + static_cast<u64>(timeoutMs) * 1000000u;
    while (got < replyLen) {
        const u64 now = NowNs();
        if (now >= until) return 0;
        pollfd p = {fd, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>((until - now) / 1000000u) + 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return 0;
        const ssize_t n = read(fd, buf + got, sizeof(buf) - got);
        if (n <= 0) continue;
        const u64 at = NowNs();
        if (got > 0 && longestGapMs != nullptr) {
            *longestGapMs = std::max(*longestGapMs, static_cast<double>(at - lastRead) / 1e6);
        }
        lastRead = at;
        got += static_cast<size_t>(n);
    }
    const u16 crc = Crc(0xFFFF, buf, static_cast<u32>(replyLen - 2));
    const bool sound = got == replyLen && buf[1] == q[1] && buf[replyLen - 2] == (crc >> 8) &&
                       buf[replyLen - 1] == (crc & 0xFF);
    return sound ? 1 : -1;
}

// One tally of turnarounds on one terminal.
struct TTurns {
    int fd = -1;
    Bytes q;
    size_t replyLen = 0;
    std::vector<double> ms;
    std::vector<double> gaps;  // each counted reply's longest silence
    int lost = 0, bad = 0;

    bool Open(const char* tty, u8 addr, u8 code, size_t len) {
        fd = OpenRaw(tty);
        q = Request(addr, code, len, replyLen);
        return fd >= 0;
    }
    void Once(bool counted) {
        Drain(fd);
        const u64 t0 = NowNs();
        double gap = 0;
        const int r = Exchange(fd, q, replyLen, 2000, &gap);
        if (r <= 0) {
            ++(r == 0 ? lost : bad);
        } else if (counted) {
            ms.push_back(static_cast<double>(NowNs() - t0) / 1e6);
            gaps.push_back(gap);
        }
    }
};

// The spread of a figure: the median and the quartiles of its values.
struct TSpread {
    double q1 = 0, med = 0, q3 = 0;
};

double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t i = static_cast<size_t>(at);
    if (i + 1 >= sorted.size()) return sorted.back();
    return sorted[i] + (at - static_cast<double>(i)) * (sorted[i + 1] - sorted[i]);
}

TSpread Spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return TSpread{Quantile(v, 0.25), Quantile(v, 0.5), Quantile(v, 0.75)};
}

double Median(const std::vector<double>& v) { return Spread(v).med; }

void PrintSpread(const char* name, const TSpread& s) {
    std::printf(" %s=%.4f %sq1=%.4f %sq3=%.4f", name, s.med, name, s.q1, name, s.q3);
}

// COUNT requests in ROUNDS rounds. With a second terminal its requests take
// turns with the first, in the order ABBA so that neither always goes
// first, and both see the same load of the machine. Prints the median of
// all turnarounds of each terminal (a=, b=), the spread of the per-round
// medians of the first (am=, amq1=, amq3=) and, with a second terminal, the
// spread of the per-round ratios of the first's median to the second's
// (r=, rq1=, rq3=); the first terminal's longest silence within a reply
// (gmax=, ms) and its replies with a silence a master takes for the frame's
// end, over 1.75 ms (gover= of gn=); then the lost and unsound replies.
int Turn(char** argv, int argc) {
    const u8 addr = static_cast<u8>(std::atoi(argv[3]));
    const size_t len = std::strtoul(argv[5], nullptr, 10);
    const int count = std::atoi(argv[6]);
    const int rounds = std::max(1, std::atoi(argv[7]));
    TTurns a, b;
    if (!a.Open(argv[2], addr, static_cast<u8>(std::atoi(argv[4])), len)) return 1;
    const bool pair = argc == 10;
    if (pair && !b.Open(argv[8], addr, static_cast<u8>(std::atoi(argv[9])), len)) return 1;
    for (int i = 0; i < 3; ++i) {  // the first few warm up
        a.Once(false);
        if (pair) b.Once(false);
    }
    std::vector<double> allA, allB, roundA, ratio;
    const int perRound = std::max(1, count / rounds);
    for (int r = 0; r < rounds; ++r) {
        a.ms.clear();
        b.ms.clear();
        for (int i = 0; i < perRound; ++i) {
            const bool aFirst = i % 2 == 0;
            if (aFirst) a.Once(true);
            if (pair) b.Once(true);
            if (!aFirst) a.Once(true);
        }
        if (a.ms.empty() || (pair && b.ms.empty())) continue;
        allA.insert(allA.end(), a.ms.begin(), a.ms.end());
        allB.insert(allB.end(), b.ms.begin(), b.ms.end());
        roundA.push_back(Median(a.ms));
        if (pair) ratio.push_back(Median(a.ms) / Median(b.ms));
    }
    close(a.fd);
    if (pair) close(b.fd);
    if (allA.empty()) {
        std::printf("- lost=%d bad=%d\n", a.lost + b.lost, a.bad + b.bad);
        return 0;
    }
    std::printf("a=%.4f", Median(allA));
    if (pair && !allB.empty()) std::printf(" b=%.4f", Median(allB));
    PrintSpread("am", Spread(roundA));
    if (pair && !ratio.empty()) PrintSpread("r", Spread(ratio));
    const double kFrameEndMs = 1.75;
    std::printf(" gmax=%.3f gover=%zu gn=%zu", *std::max_element(a.gaps.begin(), a.gaps.end()),
                static_cast<size_t>(std::count_if(a.gaps.begin(), a.gaps.end(), [&](double g) { return g > kFrameEndMs; })),
                a.gaps.size());
    std::printf(" lost=%d bad=%d\n", a.lost + b.lost, a.bad + b.bad);
    return 0;
}

struct TThreadSample {
    std::string name;
    u64 cpuNs = 0;
    u64 switches = 0;
};

struct TProcSample {
    u64 cpuNs = 0;
    u64 switches = 0;
    u64 rssKiB = 0;
    std::vector<TThreadSample> threads;  // by name, threads of one name summed
};

u64 Field(const std::string& path, const char* key) {
    std::ifstream in(path);
    std::string line;
    const size_t k = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, k, key) == 0) return std::strtoull(line.c_str() + k, nullptr, 10);
    }
    return 0;
}

// The run time of every thread in nanoseconds (the clock ticks of
// /proc/PID/stat are too coarse for a process that idles at 2 %), their
// context switches (each a wake-up or a preemption) and the resident size.
TProcSample Sample(int pid) {
    TProcSample s;
    const std::string dir = "/proc/" + std::to_string(pid);
    if (DIR* d = opendir((dir + "/task").c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            const std::string task = dir + "/task/" + e->d_name;
            std::ifstream sched(task + "/schedstat");
            u64 ns = 0;
            if (sched >> ns) s.cpuNs += ns;
            const std::string st = task + "/status";
            const u64 sw = Field(st, "voluntary_ctxt_switches:") + Field(st, "nonvoluntary_ctxt_switches:");
            s.switches += sw;
            std::string name;
            std::getline(std::ifstream(task + "/comm"), name);
            auto t = std::find_if(s.threads.begin(), s.threads.end(),
                                  [&name](const TThreadSample& x) { return x.name == name; });
            if (t == s.threads.end()) t = s.threads.insert(s.threads.end(), TThreadSample{name, 0, 0});
            t->cpuNs += ns;
            t->switches += sw;
        }
        closedir(d);
    }
    s.rssKiB = Field(dir + "/status", "VmRSS:");
    return s;
}

// The per-turn ratios, for Pool: NAME=R1,R2,...
void PrintList(const char* name, const std::vector<double>& v) {
    if (v.empty()) return;
    std::printf(" %s=", name);
    for (size_t i = 0; i < v.size(); ++i) std::printf("%s%.4f", i == 0 ? "" : ",", v[i]);
}

// Both programs are sampled over the same rounds, so that each round's
// ratio compares them under the same load of the machine. Prints the
// median of the per-round CPU % (c1=, c2=) and wake-ups per second (w1=,
// w2=) of each, the spread of the per-round ratios of the first to the
// second (c=, cq1=, cq3=; w=, wq1=, wq3=), with a third program the same
// of the third to the second (aa=, aaq1=, aaq3=: a second copy of the
// reference shows what the machine moves a ratio by), and the resident
// sizes; then
// the first one's threads over the whole time, busiest first, as
// threads=NAME:CPU%:WAKE-UPS/s,... (those that woke at all).
void PrintThreads(const TProcSample& first, const TProcSample& last, double seconds) {
    struct Row {
        std::string name;
        double cpu, wake;
    };
    std::vector<Row> rows;
    for (const TThreadSample& t : last.threads) {
        auto f = std::find_if(first.threads.begin(), first.threads.end(),
                              [&t](const TThreadSample& x) { return x.name == t.name; });
        if (f == first.threads.end() || t.switches <= f->switches) continue;
        rows.push_back({t.name, 100.0 * static_cast<double>(t.cpuNs - f->cpuNs) / 1e9 / seconds,
                        static_cast<double>(t.switches - f->switches) / seconds});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.cpu > b.cpu; });
    std::printf(" threads=");
    for (size_t i = 0; i < rows.size(); ++i) {
        std::printf("%s%s:%.3f:%.1f", i == 0 ? "" : ",", rows[i].name.c_str(), rows[i].cpu, rows[i].wake);
    }
}

// Every thread of the process onto one processor.
void Place(int pid, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') (void)sched_setaffinity(std::atoi(e->d_name), sizeof set, &set);
        }
        closedir(d);
    }
}

// A program of no arguments, started; its process id, or -1.
int Spawn(const std::string& program) {
    const pid_t p = fork();
    if (p == 0) {
        // It ends with the bench, however the bench ends.
        (void)prctl(PR_SET_PDEATHSIG, SIGTERM);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return p;
}

void StopChild(int pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    (void)waitpid(pid, nullptr, 0);
}

// With processors given, the programs take turns on them, one round on
// each, so that no program keeps the quieter or busier one: each ratio is
// then taken over a whole turn (the sums of its rounds), not per round.
// With a floor program given, its two copies (the second and third
// programs) are started anew for every turn. A copy's cost moves with
// where its timer falls against the other programs' and the machine's,
// and that stays for the copy's life: by as much as 10 % between two
// copies of one run. New copies each turn make it a spread over the turns
// instead of a bias of the run.
int Idle(std::vector<int> pids, const std::vector<int>& cpus, const std::string& floor, double seconds, int rounds) {
    if (!floor.empty()) pids.resize(3, -1);
    const size_t n = pids.size();
    const size_t turn = cpus.empty() ? 1 : cpus.size();
    std::vector<std::vector<double>> cpu(n), wake(n);
    std::vector<double> cpuRatio, wakeRatio, aaRatio;
    std::vector<double> cpuSum(n), wakeSum(n);
    const double each = seconds / std::max(1, rounds);
    std::vector<TProcSample> last(n);
    const TProcSample start = Sample(pids[0]);
    const u64 tStart = NowNs();
    for (int r = 0; r < rounds; ++r) {
        if (!floor.empty() && static_cast<size_t>(r) % turn == 0) {
            for (size_t i = 1; i < n; ++i) {
                StopChild(pids[i]);
                pids[i] = Spawn(floor);
                if (pids[i] < 0) return 1;
            }
            const timespec start{0, 300000000};  // past the copies' start-up
            nanosleep(&start, nullptr);
        }
        if (!cpus.empty()) {
            for (size_t i = 0; i < n; ++i) Place(pids[i], cpus[(i + static_cast<size_t>(r)) % cpus.size()]);
            const timespec settle{0, 50000000};  // the move itself is not measured
            nanosleep(&settle, nullptr);
        }
        for (size_t i = 0; i < n; ++i) last[i] = Sample(pids[i]);
        const u64 t0 = NowNs();
        const timespec wait{static_cast<time_t>(each), static_cast<long>((each - static_cast<time_t>(each)) * 1e9)};
        nanosleep(&wait, nullptr);
        const u64 t1 = NowNs();
        const double s = static_cast<double>(t1 - t0) / 1e9;
        for (size_t i = 0; i < n; ++i) {
            const TProcSample now = Sample(pids[i]);
            cpu[i].push_back(100.0 * static_cast<double>(now.cpuNs - last[i].cpuNs) / 1e9 / s);
            wake[i].push_back(static_cast<double>(now.switches - last[i].switches) / s);
            cpuSum[i] += cpu[i].back();
            wakeSum[i] += wake[i].back();
            last[i] = now;
        }
        if ((static_cast<size_t>(r) + 1) % turn != 0) continue;
        if (n >= 2 && cpuSum[1] > 0 && wakeSum[1] > 0) {
            cpuRatio.push_back(cpuSum[0] / cpuSum[1]);
            wakeRatio.push_back(wakeSum[0] / wakeSum[1]);
            if (n == 3) aaRatio.push_back(cpuSum[2] / cpuSum[1]);
        }
        std::fill(cpuSum.begin(), cpuSum.end(), 0.0);
        std::fill(wakeSum.begin(), wakeSum.end(), 0.0);
    }
    for (size_t i = 0; i < n; ++i) std::printf("%sc%zu=%.3f w%zu=%.1f", i == 0 ? "" : " ", i + 1, Median(cpu[i]), i + 1, Median(wake[i]));
    if (!cpuRatio.empty()) {
        PrintSpread("c", Spread(cpuRatio));
        PrintSpread("w", Spread(wakeRatio));
    }
    if (!aaRatio.empty()) PrintSpread("aa", Spread(aaRatio));
    PrintList("ct", cpuRatio);
    PrintList("wt", wakeRatio);
    PrintList("aat", aaRatio);
    for (size_t i = 0; i < n; ++i) std::printf(" rss%zu=%llu", i + 1, static_cast<unsigned long long>(last[i].rssKiB));
    PrintThreads(start, last[0], static_cast<double>(NowNs() - tStart) / 1e9);
    std::printf("\n");
    if (!floor.empty()) {
        for (size_t i = 1; i < n; ++i) StopChild(pids[i]);
    }
    return 0;
}

// Asks until the first answer; a request sent before the port was open is
// lost, so it is sent again every RETRY_MS. Gives up after a minute.
int First(const char* tty, u8 addr, int retryMs, u64 t0RealNs) {
    const u64 giveUp = NowNs() + 60ull * 1000000000u;
    int fd = -1;
    while ((fd = OpenRaw(tty)) < 0) {
        if (NowNs() > giveUp) {
            std::printf("-\n");
            return 1;
        }
        const timespec t{0, 1000000};
        nanosleep(&t, nullptr);
    }
    size_t replyLen = 0;
    const Bytes q = Request(addr, 17, 0, replyLen);
    for (;;) {
        Drain(fd);
        if (Exchange(fd, q, replyLen, retryMs) == 1) break;
        if (NowNs() > giveUp) {
            std::printf("-\n");
            close(fd);
            return 1;
        }
    }
    std::printf("%.3f\n", static_cast<double>(RealNowNs() - t0RealNs) / 1e9);
    close(fd);
    return 0;
}

// Counts the writes to the GPIO export and unexport files under DIR, each
// of which the unit's program follows with a 250 ms settle (the host
// board's needs none), until SIGTERM.
int Settles(const char* dir) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    const int sfd = signalfd(-1, &set, SFD_CLOEXEC);
    const int ifd = inotify_init1(IN_CLOEXEC);
    if (sfd < 0 || ifd < 0 || inotify_add_watch(ifd, dir, IN_CLOSE_WRITE) < 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    unsigned count = 0;
    for (;;) {
        pollfd p[2] = {{sfd, POLLIN, 0}, {ifd, POLLIN, 0}};
        if (poll(p, 2, -1) < 0) continue;
        if (p[0].revents & POLLIN) break;
        alignas(inotify_event) char buf[4096];
        const ssize_t n = read(ifd, buf, sizeof(buf));
        for (ssize_t off = 0; off < n;) {
            const inotify_event* e = reinterpret_cast<const inotify_event*>(buf + off);
            if (e->len > 0 && (std::strcmp(e->name, "export") == 0 || std::strcmp(e->name, "unexport") == 0)) ++count;
            off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    std::printf("%u\n", count);
    return 0;
}

// One logger's idle cost keeps, for its life, whatever phase its timer
// got, as a floor copy's does: two loggers of one build differ by as
// much as 12 % side by side. So the idle figures are taken over several loggers,
// one after another, each an idle line on stdin. Prints one line of the
// same keys: the ratios' spread over every turn of every logger, the
// CPU % and wake-ups as the median of the loggers', and the first
// logger's resident sizes and threads.
int Pool() {
    std::vector<double> lists[3];
    std::vector<double> values[5];
    static const char* const kLists[3] = {"ct", "wt", "aat"};
    static const char* const kValues[5] = {"c1", "c2", "c3", "w1", "w2"};
    std::string first, line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        if (first.empty()) first = line;
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            const size_t eq = w.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = w.substr(0, eq);
            for (int i = 0; i < 3; ++i) {
                if (key != kLists[i]) continue;
                std::istringstream items(w.substr(eq + 1));
                std::string item;
                while (std::getline(items, item, ',')) lists[i].push_back(std::atof(item.c_str()));
            }
            for (int i = 0; i < 5; ++i) {
                if (key == kValues[i]) values[i].push_back(std::atof(w.c_str() + eq + 1));
            }
        }
    }
    if (first.empty()) return 1;
    for (int i = 0; i < 5; ++i) {
        if (!values[i].empty()) std::printf("%s%s=%.3f", i == 0 ? "" : " ", kValues[i], Median(values[i]));
    }
    if (!lists[0].empty()) PrintSpread("c", Spread(lists[0]));
    if (!lists[1].empty()) PrintSpread("w", Spread(lists[1]));
    if (!lists[2].empty()) PrintSpread("aa", Spread(lists[2]));
    // The first logger's sizes and threads, as they were.
    std::istringstream words(first);
    std::string w;
    while (words >> w) {
        if (w.compare(0, 3, "rss") == 0 || w.compare(0, 8, "threads=") == 0) std::printf(" %s", w.c_str());
    }
    std::printf(" loggers=%zu\n", values[0].size());
    return 0;
}

int Hub(const char* prog, const char* peer) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    TPtyHub hub;
    if (!hub.Open(prog, peer)) return 1;
    int sig = 0;
    sigwait(&set, &sig);
    hub.Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    auto Addr = [&](int i) { return static_cast<u8>(std::atoi(argv[i])); };
    if (cmd == "settles" && argc == 3) return Settles(argv[2]);
    if (cmd == "hub" && argc == 4) return Hub(argv[2], argv[3]);
    if (cmd == "turn" && (argc == 8 || argc == 10)) return Turn(argv, argc);
    if (cmd == "idle" && argc >= 5) {
        std::vector<int> pids, cpus;
        int from = 2;
        if (std::strncmp(argv[2], "cpus=", 5) == 0) {
            std::stringstream list(argv[2] + 5);
            std::string c;
            while (std::getline(list, c, ',')) cpus.push_back(std::atoi(c.c_str()));
            from = 3;
        }
        std::string floor;
        if (from < argc && std::strncmp(argv[from], "floor=", 6) == 0) floor = argv[from++] + 6;
        for (int i = from; i < argc - 2; ++i) pids.push_back(std::atoi(argv[i]));
        if (pids.empty() || pids.size() > 3 || (!floor.empty() && pids.size() != 1)) return 2;
        return Idle(pids, cpus, floor, std::atof(argv[argc - 2]), std::atoi(argv[argc - 1]));
    }
    if (cmd == "pool" && argc == 2) return Pool();
    if (cmd == "first" && argc == 6) return First(argv[2], Addr(3), std::atoi(argv[4]), std::strtoull(argv[5], nullptr, 10));
    std::fprintf(stderr, "usage: see the head of tests/bench/BenchMain.cpp\n");
    return 2;
}
