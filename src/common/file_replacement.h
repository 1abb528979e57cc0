#pragma once

#include "common/termination_signals.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace lexiweave {

// A new file that takes the place of the one at a path only once it is
// complete: written to a temporary file beside the target, synced, given the
// old file's mode, then renamed over it. Until commit() the old file stays as
// it was, also when writing fails, memory runs out or the disk fills; the
// temporary file goes with the object. A termination signal that arrives
// meanwhile (where the program holds them) stops the writing, and the
// program dies of it once the temporary file is gone. A link is followed to
// the file it names, so the link stays a link. Every failure throws Failure
// with the system's own reason.
class FileReplacement
{
public:
    // `path` as the system spells it (bytes); `shownName` names it in messages.
    FileReplacement(const QByteArray &path, const QString &shownName);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // False once the system refuses a write; commit() then throws its reason.
    bool write(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail(int error) const;

    TerminationSignalsHeld m_signalsHeld; // released last, after the temporary file is gone
    QByteArray m_target;
    QByteArray m_temporary;
    QString m_shownName;
    int m_handle = -1;
    int m_writeError = 0;
};

// Writes all the bytes to an open file descriptor, going on after partial
// writes and interruptions; false with errno set when the system refuses.
bool writeAllTo(int handle, QByteArrayView bytes);

// The system's text for an error number ("No space left on device").
QString systemErrorText(int error);

} // namespace lexiweave
