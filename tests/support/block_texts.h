#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace lexiweave {

// Small texts whose every byte a block may end at, each a trap for a text
// cut into blocks: LF, CR LF and lone CR breaks (a CR last of all too),
// empty lines, a line longer than small blocks, UTF-8 characters of two to
// four bytes inside long lines, byte-order marks of UTF-8 and UTF-16,
// Windows-1252 and stray bytes, no final break.
QList<std::pair<const char *, QByteArray>> textsForBlocks();

// Writes a file of these bytes; false when it cannot.
bool writeFileBytes(const QString &path, const QByteArray &bytes);

} // namespace lexiweave
