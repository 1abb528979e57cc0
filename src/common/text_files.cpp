#include "common/text_files.h"

#include "common/failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).lastModified().isValid();
}

enum class ByteOrder { LowByteFirst, HighByteFirst };

static QString decodeUtf16(const QByteArray &bytes, ByteOrder order)
{
    // Every code unit is kept as it is, byte-order mark and lone surrogates included;
    // an odd last byte has no partner and is dropped.
    const qsizetype units = bytes.size() / 2;
    const int low = order == ByteOrder::LowByteFirst ? 0 : 1;
    QString text(units, Qt::Uninitialized);
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QChar *out = text.data();
    for (qsizetype i = 0; i < units; ++i)
        out[i] = QChar(char16_t(data[2 * i + low] | (data[2 * i + 1 - low] << 8)));
    return text;
}

QString decodeTextBytes(const QByteArray &bytes)
{
    // Only a full byte-order mark makes a file UTF-16: a Windows-1252 text may
    // well begin with the byte of þ or ÿ.
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, ByteOrder::LowByteFirst);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes, ByteOrder::HighByteFirst);

    // Stateless: a sequence cut off by the end of the file is an error, not
    // bytes held back for a next call that never comes (which would drop them
    // and skip the fallback).
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: most likely a file written on Windows in its usual code page.
    QStringDecoder windows1252("windows-1252", QStringConverter::Flag::ConvertInitialBom);
    return windows1252.decode(bytes);
}

QString ReadTextFile(const QString &path)
{
    if (!FileExists(path))
        return QString();
    const QFileInfo info(path);
    if (info.isDir())
        throw Failure(QStringLiteral("Path/File access error: \"%1\" is a folder, not a file").arg(path));
    if (info.size() <= 0)
        return QStringLiteral("empty file");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    return decodeTextBytes(bytes);
}

void WriteTextFile(const QString &text, const QString &path)
{
    // The new text goes to a temporary file that replaces the target only
    // once complete, which would also replace a device or other special file
    // rather than write into it: only ordinary files are written.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        throw Failure(QStringLiteral("Cannot write \"%1\": it is not an ordinary file").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    // commit() does not notice a failed flush of a small write (a full disk):
    // flush first, so a failure never replaces the old file with a short one.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw Failure(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

void RemoveFile(const QString &path)
{
    QCoreApplication::processEvents();
    try {
        if (!QFile::remove(path))
            ForceDeleteFile(path);
    } catch (...) {
        // Deleting is a courtesy: nobody is told when a file stays.
    }
}

void ForceDeleteFile(const QString &path)
{
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.remove())
        throw Failure(QStringLiteral("Cannot delete \"%1\": %2").arg(path, file.errorString()));
}
