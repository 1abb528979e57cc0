#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>
#include <vector>

namespace lexiweave {

class OpenSource;

// A FILE argument of a run, looked at once, before anything is read: what
// it names ("-" is standard input), how messages name it and what kind of
// file it is. Every check of a run asks this look, and the FILE is opened
// once, when its turn to be read comes (so that any number of FILEs keeps
// within the limit on open files).
class InputSource
{
public:
    explicit InputSource(QString argument);

    const QString &argument() const { return m_argument; }
    // "standard input" for "-", else the name fit to show.
    const QString &shown() const { return m_shown; }
    bool isStandardInput() const { return m_argument == u"-"; }
    // False when nothing by that name could be looked at; opening then says why.
    bool found() const { return m_lookError == 0; }
    int lookError() const { return m_lookError; }
    bool isRegular() const { return found() && S_ISREG(m_status.st_mode); }
    // A regular file's size when it was looked at.
    qint64 size() const { return isRegular() ? qint64(m_status.st_size) : 0; }
    // The same file as `status` describes, or as `other` names.
    bool isFile(const struct stat &status) const;
    bool isSameFileAs(const InputSource &other) const { return other.found() && isFile(other.m_status); }
    // Standard input, or a name of the pipe, terminal or device it reads
    // (/dev/stdin): read twice, the two would share its bytes. A regular file
    // can be read again by its name, so it does not count.
    bool namesStandardInput() const;
    // Opened for reading (standard input is open already, from where it
    // stands). Throws Failure when it cannot be, also for a folder.
    OpenSource open() const;
    // The same, or nothing, with the system's error number in `error`.
    std::optional<OpenSource> tryOpen(int &error) const;

private:
    QString m_argument;
    QString m_shown;
    struct stat m_status = {};
    int m_lookError = 0;
};

// The FILEs of a run, each looked at once.
std::vector<InputSource> inputSourcesOf(const QStringList &files);

// True when a FILE is the regular file that standard output or error
// appends to (`lexiweave-cli case log.txt >> log.txt`): read while written
// to, it would never end. Read whole first, it ends as it always did.
bool readsWhereItWrites(const std::vector<InputSource> &sources);

// True when `second` is a pipe, socket or device that one of `sources` names too.
bool namedForBoth(const std::vector<InputSource> &sources, const InputSource &second);

// An input open for reading: a FILE opened by its source (closed with this),
// or a handle open already that this borrows (standard input, a temporary
// copy of what a pipe gave). Read from where its handle stands.
class OpenSource
{
public:
    // `regularSize`: the size of a regular file, which can be looked through
    // by offset before it is read; nothing for a pipe, terminal or device.
    OpenSource(int handle, bool owned, QString shown, std::optional<qint64> regularSize);
    ~OpenSource();
    OpenSource(OpenSource &&other) noexcept;
    OpenSource &operator=(OpenSource &&other) noexcept;

    int handle() const { return m_handle; }
    const QString &shown() const { return m_shown; }
    bool isRegular() const { return m_regular; }
    // Where reading begins, and the file's size (a regular file).
    qint64 start() const { return m_start; }
    qint64 end() const { return m_end; }

private:
    int m_handle;
    bool m_owned;
    QString m_shown;
    bool m_regular;
    qint64 m_start = 0;
    qint64 m_end = 0;
};

} // namespace lexiweave
