// Invariants stated in the code: YJ_INVARIANT(condition, what) checks, in a
// build with assertions on (no NDEBUG: the Debug build, and the checked
// build CI runs every test in), a condition the code around it relies on
// and that no input can break: only a fault of this program can. A broken
// invariant prints where and what, then aborts, so the test that reached it
// fails at the fault rather than later at its effect. In a release build
// the condition is not evaluated.
//
// Never for what a file, a user or the system can make false (a damaged
// table, a full disk): those are errors, answered through Status.
#pragma once

#ifdef NDEBUG
#define YJ_INVARIANT(condition, what) ((void)0)
#else
#include <cstdio>
#include <cstdlib>
#define YJ_INVARIANT(condition, what)                                                                   \
  ((condition) ? (void)0                                                                                \
               : (std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, what, \
                               #condition),                                                             \
                  std::abort()))
#endif
