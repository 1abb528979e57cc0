#pragma once

#include "common/termination_signals.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace lexiweave {

// Whether a written file is on the disk before it counts as written.
enum class Durability {
    Synced,  // the user's files: a crash right after the rename never leaves an empty one
    Scratch, // a private file that is deleted right after use: a crash loses it anyway
};

// The text of the file at a path, replaced only once the new text is
// complete; until commit() the old text stays whole, also when writing
// fails, memory runs out or the disk fills. A termination signal that
// arrives meanwhile (where the program holds them) stops the writing, and
// the program dies of it once nothing is left behind. Every failure throws
// Failure with the system's own reason.
//
// Symbolic links are followed to the file they name, which is created when
// it is missing: the link stays a link; a loop is an error. A file the user
// may not write is refused at once. A regular file with one link, in a
// folder the user can write, is replaced atomically: the new text goes to a
// temporary file beside it, which gets the old file's owner, group, mode
// and extended attributes (ACLs, security labels) and is renamed over it.
// Where that new file could not be the same in all of these (other hard
// links, an owner or group this user cannot give, a folder the user cannot
// write into), the new text is held in a temporary file and then written
// over the old text in the same file, its room reserved first so that a
// full disk still fails before the old text is touched.
//
// The new text is on the disk before it takes the old one's place, unless
// the file is scratch (Durability::Scratch).
class FileReplacement
{
public:
    // `path` as the system spells it (bytes); `shownName` names it in messages.
    FileReplacement(const QByteArray &path, const QString &shownName, Durability durability = Durability::Synced);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Throws what the constructor would for a target this user may not write
    // or that cannot be named, without making anything: for a check before
    // any input is read.
    static void checkWritable(const QByteArray &path, const QString &shownName);

    // False once the system refuses a write; commit() then throws its reason.
    bool write(QByteArrayView bytes);
    void commit();

private:
    void holdElsewhere();
    void writeOverTheOldText();
    [[noreturn]] void fail(int error) const;

    TerminationSignalsHeld m_signalsHeld; // released last, after the temporary file is gone
    QByteArray m_target;
    QByteArray m_temporary; // the named temporary file beside the target, while it exists
    QString m_shownName;
    QString m_holdingFolder; // where the new text is held when not beside the target
    int m_handle = -1; // the new text
    int m_old = -1; // the existing target, open for writing
    bool m_inPlace = false; // written over the old text rather than renamed over the file
    Durability m_durability;
    qint64 m_written = 0;
    int m_writeError = 0;
};

// Writes all the bytes to an open file descriptor, going on after partial
// writes and interruptions; false with errno set when the system refuses.
bool writeAllTo(int handle, QByteArrayView bytes);

// The system's text for an error number ("No space left on device").
QString systemErrorText(int error);

} // namespace lexiweave
