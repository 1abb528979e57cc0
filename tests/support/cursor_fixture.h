#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

namespace lexiweave {

// A small Windows cursor file: one 16 x 16 PNG picture with the given hotspot.
inline QByteArray cursorFileBytes(quint16 hotX, quint16 hotY)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    QByteArray bytes(22, '\0');
    auto *data = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian<quint16>(2, data + 2); // type: cursor
    qToLittleEndian<quint16>(1, data + 4); // one picture
    data[6] = 16;
    data[7] = 16;
    qToLittleEndian<quint16>(hotX, data + 10);
    qToLittleEndian<quint16>(hotY, data + 12);
    qToLittleEndian<quint32>(quint32(png.size()), data + 14);
    qToLittleEndian<quint32>(22, data + 18);
    return bytes + png;
}

} // namespace lexiweave
