#pragma once

namespace lexiweave {

// SIGINT, SIGTERM and SIGHUP for a program that must tidy up before it dies:
// the command line, whose accent converter holds the user's text in a
// private folder. Outside a `TerminationSignalsHeld` section such a signal
// ends the program at once, as it always did. Inside one it is held: waits
// see `heldTerminationSignal()` and give up, and the signal takes effect,
// with its usual exit status, when the last section closes.

// Installs the handlers; without this call nothing is ever held.
void holdTerminationSignalsInSections();

// The signal that arrived inside a section, 0 when none did.
int heldTerminationSignal();

class TerminationSignalsHeld
{
public:
    TerminationSignalsHeld();
    // Closing the last section delivers a held signal: the program ends here.
    ~TerminationSignalsHeld();

    TerminationSignalsHeld(const TerminationSignalsHeld &) = delete;
    TerminationSignalsHeld &operator=(const TerminationSignalsHeld &) = delete;
};

} // namespace lexiweave
