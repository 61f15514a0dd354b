/*
 * A background thread looks every 2 ms at the time stamp that turned() leaves. Once the stamp is
 * older than the threshold, it opens a record and signals the watched thread, whose handler writes
 * its own stack into shared globals. watch() must run on the thread to be watched, since it takes
 * the caller's thread id, and its first call starts the watcher. stop() gives the watcher time to
 * file an open hold, so it belongs before report(), which takes the filed records and prints them.
 * A mutex guards label and records; the stamp, the watching flag and the handler's answer number
 * are atomics.
 */
#include "HoldSampler.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench::sampler {

namespace {

// Two of these are dropped in take(), so a sample keeps at most 46 frames, the innermost ones.
constexpr int kFrames = 48;

std::int64_t monotonic() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// What the kernel says of the thread at one moment.
struct Snapshot {
    std::int64_t at = 0;
    // These counters run since the thread began, as do the faults below, so a figure for a hold is
    // the difference of two snapshots.
    std::int64_t onCpu = 0;   // ns run
    std::int64_t waiting = 0; // ns runnable, not run
    long minor = 0, major = 0;
    char state = '?';
    // -2 stays when the file could not be read.
    long syscall = -2; // -1: running in user space
};

// Without an answer from the handler, `answered` stays 0 and `frames` empty; state and system call
// are still filled.
struct Sample {
    std::int64_t at = 0;       // ns since the hold began
    std::int64_t answered = 0; // ns from the signal to its handler
    char state = '?';
    long syscall = -2;
    std::vector<void*> frames;
};

// The hold counts from the last turn before it, not from the moment it was noticed, so `length`
// includes the threshold.
struct Record {
    std::string label;
    std::int64_t turnAtStart = 0;
    std::int64_t length = 0;
    Snapshot first, last;
    std::vector<Sample> samples;
};

std::once_flag g_started;
std::atomic<bool> g_watching{false};
// Serves both as the time of the last turn and as its identity: the watcher takes a changed value
// for a new turn.
std::atomic<std::int64_t> g_lastTurn{0};
pid_t g_tid = 0;
std::int64_t g_threshold = 0;
std::int64_t g_every = 10000000;

std::mutex g_mutex; // guards the label and the records
std::string g_label;
std::vector<Record> g_records;

// The handler's hand-over.
std::atomic<int> g_asked{0}, g_answered{0};
// Plain variables, published by the release store to g_answered; the watcher reads them after it
// has seen its own number there.
void* g_frames[kFrames];
int g_frameCount = 0;
std::int64_t g_answeredAt = 0;

// Runs on the watched thread, in the middle of whatever it was doing. errno is put back because
// the interrupted code may be about to read it, and the answer is stored after the frames so that
// they are complete when it is seen.
void onSample(int) {
    const int saved = errno;
    g_frameCount = backtrace(g_frames, kFrames);
    g_answeredAt = monotonic();
    g_answered.store(g_asked.load(std::memory_order_acquire), std::memory_order_release);
    errno = saved;
}

// A function because SIGRTMIN is worked out at run time and is no constant.
int sampleSignal() {
    return SIGRTMIN + 4;
}

// A small /proc file of the thread, read without the heap of the watched one.
int readProc(const char* what, char* buf, int size) {
    char path[96];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/%s", int(g_tid), what);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = ::read(fd, buf, size_t(size - 1));
    ::close(fd);
    buf[n > 0 ? n : 0] = 0;
    return int(n > 0 ? n : 0);
}

// A part that cannot be read or parsed keeps its default, and the others are still filled.
Snapshot snapshot() {
    Snapshot s;
    s.at = monotonic();
    char buf[1024];
    if (readProc("schedstat", buf, sizeof buf) > 0) {
        long long run = 0, wait = 0;
        if (std::sscanf(buf, "%lld %lld", &run, &wait) == 2) {
            s.onCpu = run;
            s.waiting = wait;
        }
    }
    if (readProc("stat", buf, sizeof buf) > 0) {
        // The thread's name stands in parentheses and may itself hold spaces or a ')', so the
        // fields are counted from the last one.
        const char* p = std::strrchr(buf, ')');
        if (p) {
            // state ppid pgrp session tty tpgid flags minflt cminflt majflt
            char state = '?';
            long skip = 0, minor = 0, cminor = 0, major = 0;
            unsigned long flags = 0;
            if (std::sscanf(p + 1, " %c %ld %ld %ld %ld %ld %lu %ld %ld %ld", &state, &skip, &skip, &skip,
                            &skip, &skip, &flags, &minor, &cminor, &major) == 10) {
                s.state = state;
                s.minor = minor;
                s.major = major;
            }
        }
    }
    // A thread blocked outside a system call has "-1" at the start of this file, so strtol gives
    // the same -1 as for "running". report() tells the two apart by the state.
    if (readProc("syscall", buf, sizeof buf) > 0)
        s.syscall = std::strncmp(buf, "running", 7) == 0 ? -1 : std::strtol(buf, nullptr, 10);
    return s;
}

// An interrupted sleep leaves the remaining time in `ts`, and the loop sleeps just that.
void sleepFor(std::int64_t ns) {
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
    }
}

Sample take(const Record& r) {
    Sample s;
    // Taken before the signal goes out, since the signal wakes the thread and would change the
    // state to be recorded.
    const Snapshot now = snapshot();
    s.state = now.state;
    s.syscall = now.syscall;
    const int ask = g_asked.load() + 1;
    const std::int64_t sent = monotonic();
    s.at = sent - r.turnAtStart;
    g_asked.store(ask, std::memory_order_release);
    // tgkill reaches this one thread; a signal to the process could be handled by another and give
    // the wrong stack.
    if (syscall(SYS_tgkill, getpid(), g_tid, sampleSignal()) != 0) return s;
    // The handler runs once the thread is on a processor again.
    const std::int64_t giveUp = sent + 500000000;
    while (g_answered.load(std::memory_order_acquire) != ask && monotonic() < giveUp)
        sleepFor(100000);
    // The wait may have ended by its 500 ms limit, and then the frames may not be this request's.
    if (g_answered.load(std::memory_order_acquire) != ask) return s;
    s.answered = g_answeredAt - sent;
    // The handler's own frame and the signal's trampoline are not the thread's work.
    for (int i = 2; i < g_frameCount; ++i)
        s.frames.push_back(g_frames[i]);
    return s;
}

// With a threshold of 50 ms and a last turn at 1000 ms, a look at 1052 ms opens the hold and
// samples at once. A next turn at 1180 ms closes it with a length of 180 ms.
void watchLoop() {
    Record current;
    bool holding = false;
    std::int64_t seenTurn = -1, lastSample = 0;
    Snapshot firstOfGap;
    while (true) {
        sleepFor(2000000);
        if (!g_watching.load()) {
            if (holding) {
                current.last = snapshot();
                current.length = monotonic() - current.turnAtStart;
                std::lock_guard lock(g_mutex);
                g_records.push_back(std::move(current));
                holding = false;
            }
            // No stamp equals -1, so the first look after the next watch() begins a new gap.
            seenTurn = -1;
            continue;
        }
        const std::int64_t last = g_lastTurn.load();
        const Snapshot snap = snapshot();
        if (last != seenTurn) {
            if (holding) {
                current.last = snap;
                current.length = last - current.turnAtStart;
                std::lock_guard lock(g_mutex);
                g_records.push_back(std::move(current));
                holding = false;
            }
            seenTurn = last;
            // Kept for each new turn seen, because whether the gap becomes a hold is known only
            // later, when the counters at its start are gone.
            firstOfGap = snap;
        }
        const std::int64_t now = monotonic();
        if (!holding && now - last > g_threshold) {
            current = Record();
            {
                std::lock_guard lock(g_mutex);
                current.label = g_label;
            }
            current.turnAtStart = last;
            current.first = firstOfGap;
            holding = true;
            // Makes the first sample due immediately.
            lastSample = 0;
        }
        if (holding && now - lastSample >= g_every) {
            current.samples.push_back(take(current));
            lastSample = monotonic();
        }
    }
}

// Modules by their load address, for resolving a frame to its file.
struct Module {
    std::uintptr_t base;
    std::uintptr_t end;
    std::string path;
};

std::vector<Module> modules() {
    std::vector<Module> out;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* list = static_cast<std::vector<Module>*>(data);
            std::uintptr_t hi = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                    hi = std::max<std::uintptr_t>(hi, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr +
                                                          info->dlpi_phdr[i].p_memsz);
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            // The main program is listed with an empty name; its path comes from the link, whose
            // text readlink does not terminate.
            if (path.empty()) {
                char exe[4096];
                const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
                path.assign(exe, n > 0 ? size_t(n) : 0);
            }
            list->push_back({info->dlpi_addr, hi, path});
            return 0;
        },
        &out);
    return out;
}

// Each frame's function and place, resolved by llvm-symbolizer (inlined
// calls joined with " < ").
std::map<void*, std::string> resolve(const std::vector<void*>& frames) {
    std::map<void*, std::string> names;
    const std::vector<Module> mods = modules();
    char inName[] = "/tmp/holdsample-in-XXXXXX";
    const int fd = mkstemp(inName);
    if (fd < 0) return names;
    FILE* in = fdopen(fd, "w");
    // The answers come in the order of the questions, so this list pairs the i-th answer with its
    // frame.
    std::vector<void*> asked;
    for (void* f : frames) {
        const auto a = reinterpret_cast<std::uintptr_t>(f);
        for (const Module& m : mods)
            if (a >= m.base && a < m.end && !m.path.empty() &&
                m.path.find("linux-vdso") == std::string::npos) {
                // A return address: the call stands one byte before it.
                std::fprintf(in, "\"%s\" 0x%lx\n", m.path.c_str(), (unsigned long)(a - m.base - 1));
                asked.push_back(f);
                break;
            }
    }
    // Closing writes out the buffered lines before the command reads the file.
    std::fclose(in);
    const std::string command = std::string("llvm-symbolizer --demangle --inlines < ") + inName;
    if (FILE* out = popen(command.c_str(), "r")) {
        char line[4096];
        std::size_t i = 0;
        std::string entry;
        bool function = true;
        // An answer is pairs of lines, function then place, ended by an empty line. "f",
        // "/a/b.cpp:10:3", "g", "/a/c.cpp:20:5" become "f (b.cpp:10:3) < g (c.cpp:20:5)".
        while (std::fgets(line, sizeof line, out)) {
            std::string l(line);
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                l.pop_back();
            if (l.empty()) {
                if (i < asked.size()) names[asked[i++]] = entry;
                entry.clear();
                function = true;
                continue;
            }
            if (function) {
                if (!entry.empty()) entry += " < ";
                entry += l;
            } else {
                const std::size_t slash = l.rfind('/');
                entry += " (" + (slash == std::string::npos ? l : l.substr(slash + 1)) + ")";
            }
            function = !function;
        }
        pclose(out);
    }
    unlink(inName);
    return names;
}

void start() {
    const char* v = std::getenv("TARVELO_BENCH_SAMPLE");
    // watch() gets here only when on() holds, so `v` is not null. "0.5" gives 500000 ns.
    g_threshold = std::int64_t(std::atof(v) * 1e6);
    if (const char* e = std::getenv("TARVELO_BENCH_SAMPLE_EVERY")) g_every = std::int64_t(std::atof(e) * 1e6);
    struct sigaction sa {};
    sa.sa_handler = onSample;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(sampleSignal(), &sa, nullptr);
    // The first backtrace loads the unwinder, which a signal handler must not.
    void* warm[4];
    backtrace(warm, 4);
    // Last, because the watcher uses the settings above, and a real-time signal without a handler
    // would end the process.
    std::thread(watchLoop).detach();
}

} // namespace

bool on() {
    static const bool set = std::getenv("TARVELO_BENCH_SAMPLE") != nullptr;
    return set;
}

void watch(const std::string& label) {
    if (!on()) return;
    g_tid = pid_t(syscall(SYS_gettid));
    std::call_once(g_started, start);
    {
        std::lock_guard lock(g_mutex);
        g_label = label;
    }
    // Stamped before the flag is set, or the watcher could measure a hold from an old stamp.
    g_lastTurn.store(monotonic());
    g_watching.store(true);
}

void turned() {
    if (g_watching.load(std::memory_order_relaxed)) g_lastTurn.store(monotonic(), std::memory_order_relaxed);
}

void stop() {
    if (!on()) return;
    g_watching.store(false);
    // The watcher files a hold still open.
    sleepFor(6000000);
}

void report() {
    if (!on()) return;
    std::vector<Record> records;
    {
        std::lock_guard lock(g_mutex);
        // The swap empties the shared list, so a later report does not repeat these, and the lock
        // is free during the slow resolving.
        records.swap(g_records);
    }
    std::vector<void*> frames;
    for (const Record& r : records)
        for (const Sample& s : r.samples)
            frames.insert(frames.end(), s.frames.begin(), s.frames.end());
    const std::map<void*, std::string> names = resolve(frames);
    for (const Record& r : records) {
        const double ms = 1e-6;
        const double onCpu = double(r.last.onCpu - r.first.onCpu) * ms;
        const double waiting = double(r.last.waiting - r.first.waiting) * ms;
        const double span = double(r.last.at - r.first.at) * ms;
        const double asleep = span - onCpu - waiting;
        // Asleep outside any system call of ours: in a page fault or the
        // like, the kernel's wait, not a call our code made.
        int sleeping = 0, outside = 0;
        for (const Sample& s : r.samples)
            if (s.state == 'S' || s.state == 'D') {
                ++sleeping;
                if (s.syscall == -1) ++outside;
            }
        // The sleep is split by the samples: 80 ms asleep with 2 of 8 sleeping samples outside a
        // call gives 20 ms.
        const double kernel = sleeping > 0 ? asleep * outside / sleeping : 0;
        const double length = double(r.length) * ms;
        // The machine's: without the wait for a processor and the kernel's
        // sleep the loop would have turned in time.
        const bool machine = length - waiting - kernel <= double(g_threshold) * ms;
        std::fprintf(stderr,
                     "HOLD\t%s\t%.1f ms\tof %.1f ms seen: on a processor %.1f, waiting for one %.1f, asleep "
                     "%.1f (%.1f outside a system call); faults %ld minor, %ld major\t%s\n",
                     r.label.c_str(), length, span, onCpu, waiting, asleep, kernel,
                     r.last.minor - r.first.minor, r.last.major - r.first.major,
                     machine ? "the machine's" : "ours");
        for (const Sample& s : r.samples) {
            std::fprintf(stderr, "HOLD\t  +%.1f ms: %c, syscall %ld, answered after %.1f ms\n",
                         double(s.at) * ms, s.state, s.syscall, double(s.answered) * ms);
            for (void* f : s.frames) {
                const auto it = names.find(f);
                std::fprintf(stderr, "HOLD\t    %s\n", it == names.end() ? "?" : it->second.c_str());
            }
        }
    }
    std::fflush(stderr);
}

} // namespace bench::sampler
