#include "common/file_replacement.h"

#include "common/failure.h"
#include "common/shown_names.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace lexiweave {

namespace {

// The file a path finally names: links followed, as long as that file exists.
QByteArray resolvedTarget(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

} // namespace

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAllTo(int handle, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(handle, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

FileReplacement::FileReplacement(const QByteArray &path, const QString &shownName)
    : m_target(resolvedTarget(path)), m_shownName(shownName)
{
    // Created with the usual mode for new files (the user's umask applies);
    // a random name that nobody else holds, never an existing file.
    const QByteArray stem = folderOf(m_target) + '.' + m_target.mid(folderOf(m_target).size()) + '.';
    for (int attempt = 0; m_handle < 0; ++attempt) {
        m_temporary = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        m_handle = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_handle < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            m_temporary.clear();
            fail(error);
        }
    }
    struct stat old;
    if (::stat(m_target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_handle, old.st_mode & 07777);
}

FileReplacement::~FileReplacement()
{
    if (m_handle >= 0)
        ::close(m_handle);
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

bool FileReplacement::write(QByteArrayView bytes)
{
    if (m_writeError == 0 && heldTerminationSignal() != 0)
        m_writeError = EINTR;
    if (m_writeError == 0 && !writeAllTo(m_handle, bytes))
        m_writeError = errno;
    return m_writeError == 0;
}

void FileReplacement::commit()
{
    // A termination signal held meanwhile is the user's stop, also when the
    // input ended at the same moment and nothing was written since.
    if (m_writeError == 0 && heldTerminationSignal() != 0)
        m_writeError = EINTR;
    if (m_writeError != 0)
        fail(m_writeError);
    // On the disk before it takes the old file's place: a crash right after
    // the rename must not leave an empty file behind.
    if (::fdatasync(m_handle) != 0)
        fail(errno);
    const int handle = std::exchange(m_handle, -1);
    if (::close(handle) != 0)
        fail(errno);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(errno);
    m_temporary.clear();
}

void FileReplacement::fail(int error) const
{
    const QString reason = systemErrorText(error);
    throw FileFailure(m_shownName, reason,
                      QStringLiteral("Cannot write \"%1\": %2").arg(shownFileName(m_shownName), reason));
}

} // namespace lexiweave
