#include "ui/cursor_file.h"

#include "common/failure.h"

#include <QFile>
#include <QPixmap>
#include <QtEndian>

using namespace lexiweave;

QCursor loadCursorFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QPixmap picture;
    if (!picture.loadFromData(bytes))
        throw Failure(QStringLiteral("Invalid picture: \"%1\"").arg(path));

    // Qt reads the picture but not the hotspot: the first directory entry of
    // a .cur file holds it at bytes 10-13 (x, y, little-endian).
    int hotX = -1;
    int hotY = -1;
    const bool isCursorFile = bytes.size() >= 14 && qFromLittleEndian<quint16>(bytes.constData() + 2) == 2;
    if (isCursorFile) {
        hotX = qFromLittleEndian<quint16>(bytes.constData() + 10);
        hotY = qFromLittleEndian<quint16>(bytes.constData() + 12);
    }
    return QCursor(picture, hotX, hotY);
}
