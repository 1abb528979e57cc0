#pragma once

#include <QCursor>
#include <QString>

// A Windows cursor file as a pointer, with the hotspot stored in the file.
// Throws Failure when the file cannot be read or holds no picture.
QCursor loadCursorFile(const QString &path);
