/*
 * Looks at each input argument once with stat, then answers questions about it from that stored
 * result and opens it only on request. The constructor fills the status or keeps the error number,
 * and the identity checks compare device and inode numbers, so two different names for one file
 * still match. Opening yields a move-only handle owner that closes what was opened by name but
 * leaves standard input open. For a regular file it also fixes the range of offsets to read.
 */
#include "textio/input_source.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "textio/native_arguments.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lexiweave {

namespace {

std::optional<qint64> regularSize(const struct stat &status)
{
    return S_ISREG(status.st_mode) ? std::optional<qint64>(status.st_size) : std::nullopt;
}

} // namespace

InputSource::InputSource(QString argument)
    : m_argument(std::move(argument)),
      m_shown(isStandardInput() ? QStringLiteral("standard input") : shownName(m_argument))
{
    // This relies on m_argument being initialised before m_shown, as the class declares them,
    // since isStandardInput() reads it.
    const int looked = isStandardInput() ? ::fstat(STDIN_FILENO, &m_status)
                                         : ::stat(nativeName(m_argument).constData(), &m_status);
    m_lookError = looked == 0 ? 0 : errno;
}

bool InputSource::isFile(const struct stat &status) const
{
    return found() && m_status.st_dev == status.st_dev && m_status.st_ino == status.st_ino;
}

bool InputSource::namesStandardInput() const
{
    if (isStandardInput())
        return true;
    // A regular file is ruled out before the fstat, so a file redirected to standard input and
    // also named as an argument gives false.
    struct stat input;
    return found() && !S_ISREG(m_status.st_mode) && ::fstat(STDIN_FILENO, &input) == 0 && isFile(input);
}

std::optional<OpenSource> InputSource::tryOpen(int &error) const
{
    if (isStandardInput())
        return OpenSource(STDIN_FILENO, false, m_shown, regularSize(m_status));
    // Set ahead for both folder exits below; a failed open replaces it with its own errno.
    error = EISDIR;
    if (found() && S_ISDIR(m_status.st_mode))
        return std::nullopt;
    const int handle = ::open(nativeName(m_argument).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        error = errno;
        return std::nullopt;
    }
    // Named by a FILE that was missing when looked at, it is looked at now.
    struct stat status = m_status;
    // A source found earlier keeps the size from that first look. If this fstat fails, mode 0
    // makes the input count as neither folder nor regular file.
    if (!found() && ::fstat(handle, &status) != 0)
        status.st_mode = 0;
    if (S_ISDIR(status.st_mode)) {
        ::close(handle);
        return std::nullopt;
    }
    return OpenSource(handle, true, m_shown, regularSize(status));
}

OpenSource InputSource::open() const
{
    int error = 0;
    std::optional<OpenSource> opened = tryOpen(error);
    if (!opened)
        throw FileFailure(m_shown, systemErrorText(error));
    return std::move(*opened);
}

std::vector<InputSource> inputSourcesOf(const QStringList &files)
{
    return {files.cbegin(), files.cend()};
}

bool readsWhereItWrites(const std::vector<InputSource> &sources)
{
    for (int handle : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat written;
        // A closed output has no file to compare with, so it is passed over.
        if (::fstat(handle, &written) != 0)
            continue;
        for (const InputSource &source : sources) {
            if (source.isRegular() && source.isFile(written))
                return true;
        }
    }
    return false;
}

bool namedForBoth(const std::vector<InputSource> &sources, const InputSource &second)
{
    if (second.isRegular())
        return false;
    for (const InputSource &source : sources) {
        if (source.isSameFileAs(second))
            return true;
    }
    return false;
}

OpenSource::OpenSource(int handle, bool owned, QString shown, std::optional<qint64> regularSize)
    : m_handle(handle), m_owned(owned), m_shown(std::move(shown)), m_regular(regularSize.has_value())
{
    // Standard input goes on from where it stands, as a read of it would.
    if (m_regular) {
        // A failed lseek gives -1, which becomes 0.
        m_start = qMax<qint64>(::lseek(handle, 0, SEEK_CUR), 0);
        // Keeps the end from falling before the start: a size of 100 with the handle at 120 gives
        // 120 for both.
        m_end = qMax(*regularSize, m_start);
    }
}

OpenSource::~OpenSource()
{
    if (m_owned)
        ::close(m_handle);
}

// The source gives up ownership, so its destructor does not close the handle a second time.
OpenSource::OpenSource(OpenSource &&other) noexcept
    : m_handle(other.m_handle), m_owned(std::exchange(other.m_owned, false)), m_shown(std::move(other.m_shown)),
      m_regular(other.m_regular), m_start(other.m_start), m_end(other.m_end)
{
}

OpenSource &OpenSource::operator=(OpenSource &&other) noexcept
{
    // Without this test, self-assignment would close the handle and then keep using it.
    if (this != &other) {
        if (m_owned)
            ::close(m_handle);
        m_handle = other.m_handle;
        m_owned = std::exchange(other.m_owned, false);
        m_shown = std::move(other.m_shown);
        m_regular = other.m_regular;
        m_start = other.m_start;
        m_end = other.m_end;
    }
    return *this;
}

} // namespace lexiweave
