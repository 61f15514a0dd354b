#pragma once

#include <string>

// Samples the window's thread whenever its event loop has not turned for a
// while, to find what holds it. Off unless TARVELO_BENCH_SAMPLE=<ms> is set:
// then every hold longer than that many ms is sampled every
// TARVELO_BENCH_SAMPLE_EVERY ms (10 unless set) and, at the end of the run,
// written to stderr as "HOLD" lines: its length, the thread's time on a
// processor, waiting for one and asleep, its page faults, whose it is ("the
// machine's" when, less its wait for a processor and its sleep outside any
// system call, it stays within the threshold; "ours" else), and each
// sample's state and stack.
namespace bench::sampler {

// Whether TARVELO_BENCH_SAMPLE is set.
bool on();
// The calling thread (the window's) is watched from now on, its holds
// named `label`; turned() tells a turn of its loop.
void watch(const std::string& label);
void turned();
void stop();
// Writes what was sampled since the last report, its stacks resolved.
void report();

} // namespace bench::sampler
