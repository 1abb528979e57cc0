#pragma once

#include <QString>
#include <QStringList>

namespace lexiweave {

// Removes a folder and everything in it without following a link: each
// entry is unlinked by name in its folder, through the folder's descriptor;
// a folder made unwritable (or unreadable) is made the owner's again first,
// never through a link. Returns what stays, path by path (empty when all is
// gone).
QStringList removeFolderTree(const QString &path);

} // namespace lexiweave
