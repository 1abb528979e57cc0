/*
 * Empties a folder depth first and gathers the paths that would not go. Two functions call each
 * other: one opens a folder and removes it once emptied, the other unlinks its entries and hands
 * subfolders back. Both append to one shared list that never shrinks, so its growth shows that
 * something below stayed.
 */
#include "common/folder_removal.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexiweave {

namespace {

void removeEntries(int folder, const QString &shown, QStringList &left);

// `name` in `parent`, a folder itself: emptied, then removed.
bool removeFolder(int parent, const QByteArray &name, const QString &shown, QStringList &left)
{
    // fchmodat without following a link: a link's target is never touched.
    ::fchmodat(parent, name.constData(), 0700, AT_SYMLINK_NOFOLLOW);
    const int folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    // If the count grows, the folder still holds something and its own removal is not tried.
    const qsizetype before = left.size();
    removeEntries(folder, shown, left);
    ::close(folder);
    return left.size() == before && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

void removeEntries(int folder, const QString &shown, QStringList &left)
{
    QList<QByteArray> names;
    // Names are collected before any unlinking, which could disturb readdir; closedir closes only
    // the duplicate descriptor.
    if (DIR *listing = ::fdopendir(::dup(folder))) {
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(listing);
    }
    for (const QByteArray &name : names) {
        const QString entryShown = shown + u'/' + QFile::decodeName(name);
        if (::unlinkat(folder, name.constData(), 0) == 0)
            continue;
        // Unlinking a folder gives EISDIR on Linux, EPERM under POSIX.
        if ((errno == EISDIR || errno == EPERM) && removeFolder(folder, name, entryShown, left))
            continue;
        // When a/b/c stays, a/b is not listed as well.
        if (!left.contains(entryShown) && !left.filter(entryShown + u'/').size())
            left.append(entryShown);
    }
}

} // namespace

QStringList removeFolderTree(const QString &path)
{
    QStringList left;
    const QByteArray native = QFile::encodeName(path);
    // A path that does not exist yields an empty list.
    if (!removeFolder(AT_FDCWD, native, path, left) && left.isEmpty()
        && ::faccessat(AT_FDCWD, native.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        left.append(path);
    return left;
}

} // namespace lexiweave
