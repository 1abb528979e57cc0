#include "common/termination_signals.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <atomic>

#include <pthread.h>
#include <signal.h>
#endif

namespace lexiweave {

#ifdef Q_OS_UNIX

namespace {

// One word, so that the handler and the closing of the last section cannot
// miss each other: the number of open sections in the low bits, the held
// signal above them. Lock-free, so the handler may touch it.
std::atomic<int> sectionsAndSignal{0};
constexpr int signalShift = 16;
constexpr int sectionMask = (1 << signalShift) - 1;
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int terminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Dies of the signal, so that the caller sees the usual status (a shell
// stops its script after an interrupt only when the program died of it).
void dieOf(int signalNumber)
{
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
}

// Only what is safe in a signal handler: atomics and the calls above.
void onTerminationSignal(int signalNumber)
{
    int state = sectionsAndSignal.load();
    for (;;) {
        if ((state & sectionMask) == 0) {
            dieOf(signalNumber);
            return;
        }
        if (state >> signalShift != 0)
            return; // the first signal is the one the program dies of
        if (sectionsAndSignal.compare_exchange_weak(state, state | (signalNumber << signalShift)))
            return;
    }
}

} // namespace

void holdTerminationSignalsInSections()
{
    for (const int signalNumber : terminationSignals) {
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        // Reads and writes of the main thread go on as if nothing happened.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        struct sigaction previous = {};
        sigaction(signalNumber, &action, &previous);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (previous.sa_handler == SIG_IGN)
            sigaction(signalNumber, &previous, nullptr);
    }
}

int heldTerminationSignal()
{
    return sectionsAndSignal.load() >> signalShift;
}

TerminationSignalsHeld::TerminationSignalsHeld()
{
    sectionsAndSignal.fetch_add(1);
}

TerminationSignalsHeld::~TerminationSignalsHeld()
{
    const int before = sectionsAndSignal.fetch_sub(1);
    if ((before & sectionMask) == 1 && before >> signalShift != 0)
        dieOf(before >> signalShift);
}

#else

// Windows has no such signals to hold.
void holdTerminationSignalsInSections() {}
int heldTerminationSignal() { return 0; }
TerminationSignalsHeld::TerminationSignalsHeld() = default;
TerminationSignalsHeld::~TerminationSignalsHeld() = default;

#endif

} // namespace lexiweave
