#include "common/text_files.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/shown_names.h"
#include "common/text_room.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lexiweave {

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).lastModified().isValid();
}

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

// LF, CR LF and a lone CR each become CR LF; a text with no other break is
// returned as it is.
static QString withCrLfBreaks(QString text)
{
    const char16_t *const begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = begin + text.size();
    // Units the new text needs beyond the old: one for every LF without its
    // CR and every CR without its LF.
    qsizetype added = 0;
    for (const char16_t *p = begin; p != end; ++p) {
        if (*p == u'\n' ? (p == begin || p[-1] != u'\r') : (*p == u'\r' && (p + 1 == end || p[1] != u'\n')))
            ++added;
    }
    if (added == 0)
        return text;

    QString result(text.size() + added, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (const char16_t *p = begin; p != end; ++p) {
        if (*p == u'\r') {
            *out++ = u'\r';
            *out++ = u'\n';
            if (p + 1 != end && p[1] == u'\n')
                ++p;
        } else if (*p == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = *p;
        }
    }
    return result;
}

std::optional<ByteOrder> utf16ByteOrder(QByteArrayView start)
{
    if (start.startsWith("\xFF\xFE"))
        return ByteOrder::LowByteFirst;
    if (start.startsWith("\xFE\xFF"))
        return ByteOrder::HighByteFirst;
    return std::nullopt;
}

static QString decodeWindows1252(const QByteArray &bytes)
{
    QStringDecoder windows1252("windows-1252", QStringConverter::Flag::ConvertInitialBom);
    return windows1252.decode(bytes);
}

static void tell(TextEncoding *used, TextEncoding encoding)
{
    if (used)
        *used = encoding;
}

QString decodeTextBytes(const QByteArray &bytes, ReadBreaks breaks, TextEncoding *used)
{
    QString text;
    if (const std::optional<ByteOrder> order = utf16ByteOrder(bytes)) {
        tell(used, *order == ByteOrder::LowByteFirst ? TextEncoding::Utf16LowByteFirst : TextEncoding::Utf16HighByteFirst);
        text = decodeUtf16(bytes, *order);
    } else if (decodeUtf8(bytes, breaks, text)) {
        tell(used, TextEncoding::Utf8);
        return text; // line breaks made on the way
    } else {
        // Not UTF-8 (a sequence cut off by the end included): most likely a
        // file written on Windows in its usual code page.
        tell(used, TextEncoding::Windows1252);
        text = decodeWindows1252(bytes);
    }
    return breaks == ReadBreaks::CrLf ? withCrLfBreaks(std::move(text)) : text;
}

QString decodeTextBytesAs(const QByteArray &bytes, TextEncoding encoding, ReadBreaks breaks)
{
    QString text;
    switch (encoding) {
    case TextEncoding::Utf8:
        if (decodeUtf8(bytes, breaks, text))
            return text;
        text = QString::fromUtf8(bytes);
        break;
    case TextEncoding::Utf16LowByteFirst:
    case TextEncoding::Utf16HighByteFirst:
        text = decodeUtf16(bytes, encoding == TextEncoding::Utf16LowByteFirst ? ByteOrder::LowByteFirst
                                                                               : ByteOrder::HighByteFirst);
        break;
    case TextEncoding::Windows1252:
        text = decodeWindows1252(bytes);
        break;
    }
    return breaks == ReadBreaks::CrLf ? withCrLfBreaks(std::move(text)) : text;
}

QString ReadTextFile(const QString &path, DecodedRoom room)
{
    if (!FileExists(path))
        return QString();
    // Told by what reading gives, not by the size: a pipe or a file of the
    // system's (/proc) shows a size of 0 and still has text.
    QString text = readFileText(path, ReadBreaks::AsStored, room);
    return text.isEmpty() ? QStringLiteral("empty file") : text;
}

static void openForReading(QFile &file)
{
    if (QFileInfo(file.fileName()).isDir())
        throw Failure(QStringLiteral("Path/File access error: \"%1\" is a folder, not a file")
                          .arg(shownFileName(file.fileName())));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failure(QStringLiteral("Cannot open \"%1\": %2").arg(shownFileName(file.fileName()), file.errorString()));
}

#ifdef Q_OS_UNIX
// Reads exactly `size` bytes at `offset`; false at an error or the file's end.
static bool readExactly(int handle, qint64 offset, char *into, qsizetype size)
{
    while (size > 0) {
        const ssize_t read = ::pread(handle, into, size_t(size), off_t(offset));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        into += read;
        offset += read;
        size -= read;
    }
    return true;
}

// A plain file that holds UTF-8, decoded as it is read: no copy of all its
// bytes is made. False for anything else, or when the file changes size
// meanwhile: that is read whole instead.
static bool readUtf8File(QFile &file, ReadBreaks breaks, DecodedRoom room, QString &text)
{
    if (file.isSequential())
        return false;
    const qint64 size = file.size();
    const int handle = file.handle();
    const ReadAt reader = [handle](qint64 offset, char *into, qsizetype length) {
        return readExactly(handle, offset, into, length);
    };
    char start[2] = {};
    if (size >= 2 && reader(0, start, 2) && utf16ByteOrder(QByteArrayView(start, 2)))
        return false;
    char beyond = 0;
    return decodeUtf8(reader, size, breaks, text, room) && ::pread(handle, &beyond, 1, off_t(size)) == 0;
}
#endif

QString readFileText(const QString &path, ReadBreaks breaks, DecodedRoom room)
{
    QFile file(path);
    openForReading(file);
    return readFileText(file, path, breaks, nullptr, room);
}

QString readFileText(QFile &file, const QString &shownName, ReadBreaks breaks, TextEncoding *used, DecodedRoom room)
{
#ifdef Q_OS_UNIX
    QString text;
    if (readUtf8File(file, breaks, room, text)) {
        tell(used, TextEncoding::Utf8);
        return text;
    }
#endif
    if (!file.isSequential())
        file.seek(0);
    return decodeTextBytes(readFileBytes(file, shownName), breaks, used);
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    openForReading(file);
    return readFileBytes(file, path);
}

QByteArray readFileBytes(QFile &file, const QString &shownName)
{
    // Read straight into room made once (a pipe or device reads to its end);
    // the rest catches a file that grew meanwhile.
    QByteArray bytes;
    const qint64 size = file.isSequential() ? 0 : file.size();
    reserveRoom(bytes, size);
    bytes.resize(size);
    const qint64 read = file.read(bytes.data(), size);
    if (read >= 0) {
        bytes.truncate(read);
        bytes.append(file.readAll());
    }
    if (read < 0 || file.error() != QFileDevice::NoError)
        throw FileFailure(shownName, file.errorString(),
                          QStringLiteral("Cannot read \"%1\": %2").arg(shownFileName(shownName), file.errorString()));
    return bytes;
}

void WriteTextFile(QStringView text, const QString &path, WrittenBreaks breaks, Durability durability)
{
    WriteTextFile(std::vector<QStringView>{text}, path, breaks, durability);
}

void WriteTextFile(const std::vector<QStringView> &texts, const QString &path, WrittenBreaks breaks,
                   Durability durability)
{
    // The new text goes to a temporary file that replaces the target only
    // once complete, which would also replace a device or other special file
    // rather than write into it: only ordinary files are written.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        throw Failure(QStringLiteral("Cannot write \"%1\": it is not an ordinary file").arg(shownFileName(path)));
    FileReplacement file(QFile::encodeName(path), path, durability);
    // Written piece by piece: no UTF-8 copy of the whole text.
    for (QStringView text : texts)
        writeUtf8Pieces(text, breaks, [&file](QByteArrayView piece) { return file.write(piece); });
    file.commit();
}

void RemoveFile(const QString &path)
{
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
#ifdef Q_OS_UNIX
    // Made writable by its own name, never through a link: a link planted in
    // its place must not open up the file it names.
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (::lstat(native.constData(), &status) == 0 && !S_ISLNK(status.st_mode))
        ::fchmodat(AT_FDCWD, native.constData(), (status.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
#else
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
#endif
    if (!file.remove())
        throw Failure(QStringLiteral("Cannot delete \"%1\": %2").arg(shownFileName(path), file.errorString()));
}

} // namespace lexiweave
