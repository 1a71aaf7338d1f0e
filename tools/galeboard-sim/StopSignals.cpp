#include "tools/galeboard-sim/StopSignals.h"

#include <unistd.h>

namespace sim {

namespace {

constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caught = 0;

// The whole of the handler: one store, which is async-signal-safe. The first
// signal counts; the others are blocked while it runs.
void Note(int signal) {
  if (caught == 0) caught = signal;
}

}  // namespace

StopSignals::StopSignals() {
  struct sigaction note = {};
  note.sa_handler = Note;
  // Not restarted: a write to a terminal or a pipe that blocks (the summary
  // to a reader that no longer reads) gives up with EINTR rather than keep a
  // stopped run waiting. The files of the disk are never interrupted, and
  // the one wait that must go on, for gnuplot, does so after EINTR.
  note.sa_flags = 0;
  sigemptyset(&note.sa_mask);
  for (int s : kSignals) sigaddset(&note.sa_mask, s);
  for (int i = 0; i < 3; ++i) {
    sigaction(kSignals[i], nullptr, &before_[i]);
    if (before_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &note, nullptr);
  }
}

int StopSignals::Caught() { return caught; }

const volatile std::sig_atomic_t* StopSignals::Flag() { return &caught; }

void StopSignals::Release() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &before_[i], nullptr);
  const int signal = caught;
  if (signal == 0) return;
  // A signal caught was not ignored before: its disposition is the default
  // again, which ends the process.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached
}

}  // namespace sim
