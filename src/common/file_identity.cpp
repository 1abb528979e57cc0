#include "common/file_identity.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

namespace lexiweave {

namespace {

// Asks for the size first, then reads, again if it grew meanwhile; false
// with errno set on failure. `read` is flistxattr or fgetxattr.
template <typename Read>
bool readAttributeBytes(Read read, QByteArray &bytes)
{
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        bytes.resize(size);
        const ssize_t got = read(bytes.data(), size_t(size));
        if (got >= 0) {
            bytes.resize(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// The names of a file's extended attributes; a file system without them has none.
bool attributeNames(int handle, QByteArrayList &names)
{
    QByteArray list;
    if (!readAttributeBytes([handle](char *into, size_t size) { return ::flistxattr(handle, into, size); }, list))
        return errno == ENOTSUP;
    names = list.split('\0');
    names.removeAll(QByteArray());
    return true;
}

// The copy gets each attribute of the original and loses any other it was
// given when it was made (a folder's default ACL, a label by policy).
bool copyAttributes(int original, int copy)
{
    QByteArrayList wanted, present;
    if (!attributeNames(original, wanted) || !attributeNames(copy, present))
        return false;
    for (const QByteArray &name : wanted) {
        QByteArray value;
        const auto read = [&](char *into, size_t size) { return ::fgetxattr(original, name.constData(), into, size); };
        if (!readAttributeBytes(read, value)
            || ::fsetxattr(copy, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    for (const QByteArray &name : present) {
        if (!wanted.contains(name) && ::fremovexattr(copy, name.constData()) != 0)
            return false;
    }
    return true;
}

} // namespace

bool giveIdentityOf(int original, const struct stat &status, int copy)
{
    const mode_t permissions = status.st_mode & 07777;
    if (::fchown(copy, status.st_uid, status.st_gid) != 0 || !copyAttributes(original, copy)
        || ::fchmod(copy, permissions) != 0)
        return false;
    // The system may drop a set-group-ID bit quietly.
    struct stat made;
    return ::fstat(copy, &made) == 0 && made.st_uid == status.st_uid && made.st_gid == status.st_gid
        && (made.st_mode & 07777) == permissions;
}

} // namespace lexiweave
