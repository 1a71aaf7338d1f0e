// The signals that stop a run early: SIGINT, SIGTERM and SIGHUP. The run
// catches them so that a stopped run still goes out the ordinary way, which
// removes what it must not leave behind (a temporary root with a copy of the
// module), and then ends by the signal as it would have without the catch:
// the shell sees a run stopped by it.
//
// The handler does nothing but note the signal. Removing a folder tree is no
// work for a signal handler (nothing that walks a folder is
// async-signal-safe), and a thread of its own that removed the root at once
// would race the run, which may be creating folders or the module's settings
// files in it at that moment. So the run looks at the note between its parts
// and before every step of the flight, and stops there. Between two looks
// the run waits only on the disk and, with outputs, on gnuplot's plot.
#pragma once

#include <csignal>

namespace sim {

class StopSignals {
 public:
  // Catches the signals, but for one that the run was started with ignored
  // (as a shell starts a background job with SIGINT ignored): that one stays
  // ignored.
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal caught, 0 while none was.
  static int Caught();
  // Where the flight looks for it before every step.
  static const volatile std::sig_atomic_t* Flag();

  // Called once everything the run made that must not stay is gone: puts the
  // signals' dispositions back as they were, then ends the process by the
  // signal caught, if one was. One that comes after that ends the process at
  // once, as it would any program.
  void Release();

 private:
  struct sigaction before_[3];
};

}  // namespace sim
