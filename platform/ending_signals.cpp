/*
 * Keeps the list of ending signals in one place and lets a handler, its cleanup done, end the
 * program by the same signal.
 */
#include "platform/ending_signals.h"

#include <signal.h>

namespace platform {

namespace {

const int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

}  // namespace

void forEachEndingSignal(void (*use)(int signo)) {
    for (int signo : kEndingSignals)
        use(signo);
    // Those the C library keeps for itself lie below SIGRTMIN.
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo)
        use(signo);
}

void raiseWithDefaultAction(int signo) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    // Inside its own handler the signal is normally blocked; without this, raise would only leave
    // it pending until the handler returns.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signo);
}

}  // namespace platform
