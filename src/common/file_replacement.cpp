#include "common/file_replacement.h"

#include "common/failure.h"
#include "common/shown_names.h"
#include "common/file_identity.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace lexiweave {

namespace {

// The longest random part of a temporary name: 2^64 in base 36.
constexpr qsizetype randomPartLength = 13;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

const char *folderName(const QByteArray &folder)
{
    return folder.isEmpty() ? "." : folder.constData();
}

// The file a path finally names, links followed; the missing file that a
// dangling link names is the one to create. False with errno set for a
// loop; any other trouble is told when the file is opened.
bool resolveTarget(const QByteArray &path, QByteArray &target)
{
    target = path;
    struct stat status;
    if (::stat(path.constData(), &status) == 0) {
        char resolved[PATH_MAX];
        const bool link = ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
        if (link && ::realpath(path.constData(), resolved))
            target = resolved;
        return true;
    }
    if (errno != ENOENT)
        return errno != ELOOP;
    for (int hop = 0; hop < 40; ++hop) {
        char named[PATH_MAX];
        const ssize_t length = ::readlink(target.constData(), named, sizeof named);
        if (length < 0)
            return true; // not a link: the file to create
        const QByteArray next(named, length);
        target = next.startsWith('/') ? next : folderOf(target) + next;
    }
    errno = ELOOP;
    return false;
}

// The start of a temporary name beside the target that stays within the
// folder's limit on names, however long the target's own name is: that is
// cut, never inside a UTF-8 sequence.
QByteArray temporaryStem(const QByteArray &target)
{
    const QByteArray folder = folderOf(target);
    QByteArray name = target.mid(folder.size());
    const long limit = ::pathconf(folderName(folder), _PC_NAME_MAX);
    const qsizetype room = (limit > 0 ? limit : NAME_MAX) - 2 - randomPartLength;
    if (name.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    return folder + '.' + name + '.';
}

[[noreturn]] void failToWrite(const QString &shownName, int error)
{
    const QString reason = systemErrorText(error);
    throw FileFailure(shownName, reason, QStringLiteral("Cannot write \"%1\": %2").arg(shownFileName(shownName), reason));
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

FileReplacement::FileReplacement(const QByteArray &path, const QString &shownName, Durability durability)
    : m_shownName(shownName), m_durability(durability)
{
    if (!resolveTarget(path, m_target))
        fail(errno);
    m_old = ::open(m_target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_old < 0 && errno != ENOENT)
        fail(errno);
    // Private until it has the old file's identity; a new file is made with
    // the usual mode for new files (the user's umask applies). A random name
    // that nobody else holds, never an existing file.
    const mode_t mode = m_old >= 0 ? 0600 : 0666;
    const QByteArray stem = temporaryStem(m_target);
    for (int attempt = 0; m_handle < 0; ++attempt) {
        m_temporary = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        m_handle = ::open(m_temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_handle < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            m_temporary.clear();
            // A file the user may write, in a folder they may not.
            if (m_old >= 0 && (error == EACCES || error == EPERM)) {
                holdElsewhere();
                return;
            }
            fail(error);
        }
    }
    struct stat old;
    m_inPlace = m_old >= 0 && (::fstat(m_old, &old) != 0 || old.st_nlink > 1 || !giveIdentityOf(m_old, old, m_handle));
}

void FileReplacement::checkWritable(const QByteArray &path, const QString &shownName)
{
    QByteArray target;
    if (!resolveTarget(path, target))
        failToWrite(shownName, errno);
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) == 0)
        return;
    if (errno != ENOENT)
        failToWrite(shownName, errno);
    // A new file, which its folder must take.
    if (::faccessat(AT_FDCWD, folderName(folderOf(target)), W_OK | X_OK, AT_EACCESS) != 0)
        failToWrite(shownName, errno);
}

// Unlinked at once: nothing is left there, however the program ends.
void FileReplacement::holdElsewhere()
{
    m_holdingFolder = QDir::tempPath();
    QByteArray name = QFile::encodeName(m_holdingFolder) + "/lexiweave-XXXXXX";
    m_handle = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_handle < 0)
        fail(errno);
    ::unlink(name.constData());
    m_inPlace = true;
}

FileReplacement::~FileReplacement()
{
    for (const int handle : {m_handle, m_old}) {
        if (handle >= 0)
            ::close(handle);
    }
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

bool FileReplacement::write(QByteArrayView bytes)
{
    if (m_writeError == 0 && heldTerminationSignal() != 0)
        m_writeError = EINTR;
    if (m_writeError == 0 && !writeAllTo(m_handle, bytes))
        m_writeError = errno;
    m_written += bytes.size();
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
    if (m_inPlace)
        return writeOverTheOldText();
    // On the disk before it takes the old file's place: a crash right after
    // the rename must not leave an empty file behind.
    if (m_durability == Durability::Synced && ::fdatasync(m_handle) != 0)
        fail(errno);
    const int handle = std::exchange(m_handle, -1);
    if (::close(handle) != 0)
        fail(errno);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(errno);
    m_temporary.clear();
}

// The held text over the old one. Its room is reserved first, so that a
// full disk fails while the old text is still whole (a file system that
// cannot reserve room is written all the same); a signal held meanwhile
// waits until the text is whole.
void FileReplacement::writeOverTheOldText()
{
    m_holdingFolder.clear(); // failures from here on are the target's
    if (m_written > 0 && ::fallocate(m_old, FALLOC_FL_KEEP_SIZE, 0, m_written) != 0 && errno != EOPNOTSUPP)
        fail(errno);
    QByteArray buffer(qsizetype(std::min<qint64>(m_written, 1 << 20)), Qt::Uninitialized);
    for (qint64 offset = 0; offset < m_written;) {
        const size_t wanted = size_t(std::min<qint64>(buffer.size(), m_written - offset));
        const ssize_t read = ::pread(m_handle, buffer.data(), wanted, off_t(offset));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            fail(read < 0 ? errno : EIO);
        if (!writeAllTo(m_old, QByteArrayView(buffer.constData(), read)))
            fail(errno);
        offset += read;
    }
    if (::ftruncate(m_old, off_t(m_written)) != 0
        || (m_durability == Durability::Synced && ::fdatasync(m_old) != 0))
        fail(errno);
    if (::close(std::exchange(m_old, -1)) != 0)
        fail(errno);
}

void FileReplacement::fail(int error) const
{
    if (!m_holdingFolder.isEmpty() && error != EINTR)
        throw Failure(QStringLiteral("Cannot write a temporary file in \"%1\": %2")
                          .arg(QDir::toNativeSeparators(m_holdingFolder), systemErrorText(error)));
    failToWrite(m_shownName, error);
}

} // namespace lexiweave
