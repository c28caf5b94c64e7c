// What a sequence test prints when the process dies under it: a fatal
// signal (a segmentation fault, an abort, a floating-point or bus fault, an
// illegal instruction), or the time limit of an event running out (SIGALRM,
// where the system has it: a loop that never ends), prints the text set last
// (the window or test, the seed, the step, the last steps and the replay
// line) before the process dies as the signal has it die.
//
// Installed while a CrashTrace lives; traces may nest (the runner's inside a
// test's own), the outermost restores the handlers found before it. The text
// is copied into a fixed buffer, so the handler only writes bytes.
#pragma once

#include <csignal>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace yj::testing {

namespace crash_trace_detail {

inline char g_text[8192];
inline int g_depth = 0;
using Handler = void (*)(int);
inline Handler g_before[8];  // the handlers found by the outermost trace

inline void Write(const char* bytes) {
#if defined(_WIN32)
  [[maybe_unused]] int n = _write(2, bytes, static_cast<unsigned>(std::strlen(bytes)));
#else
  [[maybe_unused]] ssize_t n = write(2, bytes, std::strlen(bytes));
#endif
}

inline const int* Signals(int& count) {
  static const int fatal[] = {
      SIGSEGV, SIGABRT, SIGFPE, SIGILL,
#ifdef SIGBUS
      SIGBUS,
#endif
#ifdef SIGALRM
      SIGALRM,
#endif
  };
  count = static_cast<int>(sizeof fatal / sizeof fatal[0]);
  return fatal;
}

inline void PrintAndDie(int signal) {
  int dying = signal;
#ifdef SIGALRM
  if (signal == SIGALRM) {
    Write("\nan event did not end (a hang): ");
    dying = SIGABRT;
  } else
#endif
  {
    Write("\nthe program died: ");
  }
  Write(g_text);
  Write("\n");
  std::signal(dying, SIG_DFL);
  std::raise(dying);
}

}  // namespace crash_trace_detail

class CrashTrace {
 public:
  CrashTrace() {
    if (crash_trace_detail::g_depth++ > 0) return;
    int count = 0;
    const int* fatal = crash_trace_detail::Signals(count);
    for (int i = 0; i < count; ++i)
      crash_trace_detail::g_before[i] = std::signal(fatal[i], crash_trace_detail::PrintAndDie);
  }
  ~CrashTrace() {
    if (--crash_trace_detail::g_depth > 0) return;
#ifdef SIGALRM
    alarm(0);
#endif
    int count = 0;
    const int* fatal = crash_trace_detail::Signals(count);
    for (int i = 0; i < count; ++i)
      std::signal(fatal[i], crash_trace_detail::g_before[i] == SIG_ERR ? SIG_DFL : crash_trace_detail::g_before[i]);
    crash_trace_detail::g_text[0] = '\0';
  }
  CrashTrace(const CrashTrace&) = delete;
  CrashTrace& operator=(const CrashTrace&) = delete;

  // What a death prints from now on (UTF-8).
  static void Set(const std::string& text) {
    std::strncpy(crash_trace_detail::g_text, text.c_str(), sizeof crash_trace_detail::g_text - 1);
    crash_trace_detail::g_text[sizeof crash_trace_detail::g_text - 1] = '\0';
  }
};

}  // namespace yj::testing
