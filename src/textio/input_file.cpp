#include "textio/input_file.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/utf8_sequences.h"
#include "textio/native_arguments.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexiweave {

namespace {

QByteArray readStandardInput()
{
    QFile in;
    if (!in.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FileFailure(QStringLiteral("standard input"), in.errorString());
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw FileFailure(QStringLiteral("standard input"), in.errorString());
    return bytes;
}

// Bytes the window's rules read as Windows-1252: by the command line's, UTF-8
// with a few stray bytes when they hold multi-byte UTF-8.
void keepBytesIfUtf8(InputFileText &input, const QByteArray &bytes)
{
    input.notUtf8At = wellFormedUtf8Prefix(bytes);
    Utf8Tally tally;
    tallyUtf8(bytes, bytes.size(), tally);
    input.notUtf8 = notUtf8Reading(tally);
    if (input.notUtf8 == NotUtf8Reading::BytesKept) {
        input.encoding = TextEncoding::Utf8;
        input.text = decodeUtf8KeepingBytes(bytes, ReadBreaks::CrLf);
    }
}

} // namespace

InputFileText inputFromBytes(QByteArray bytes, std::optional<TextEncoding> encoding)
{
    InputFileText input;
    if (encoding) {
        input.encoding = *encoding;
        input.text = decodeTextBytesAs(bytes, *encoding, ReadBreaks::CrLf);
    } else {
        input.text = decodeTextBytes(bytes, ReadBreaks::CrLf, &input.encoding);
        if (input.encoding == TextEncoding::Windows1252)
            keepBytesIfUtf8(input, bytes);
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    input.lineBreaks = lineBreakStyleOf(in);
    return input;
}

QString inputSubjectName(const QString &file)
{
    return file == u"-" ? QStringLiteral("standard input") : shownName(file);
}

QString notUtf8NoticeOf(const QString &file, const InputFileText &input)
{
    return input.notUtf8At < 0 ? QString() : notUtf8Notice(inputSubjectName(file), input.notUtf8At, input.notUtf8);
}

int openInputFile(const QString &file)
{
    const int handle = ::open(nativeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        throw FileFailure(shownName(file), systemErrorText(errno));
    struct stat status;
    if (::fstat(handle, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(handle);
        throw FileFailure(shownName(file), systemErrorText(EISDIR));
    }
    return handle;
}

InputFileText readInputFile(const QString &file, std::optional<TextEncoding> encoding)
{
    if (file == u"-")
        return inputFromBytes(readStandardInput(), encoding);

    const QString shown = shownName(file);
    const int handle = openInputFile(file);
    QFile in;
    in.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    struct stat status;
    ::fstat(handle, &status);
    // A pipe or device is read once: its bytes give the text and the style.
    if (!S_ISREG(status.st_mode) || encoding)
        return inputFromBytes(readFileBytes(in, shown), encoding);

    // A plain file is decoded as it is read, then read again up to its first
    // break, whose style the text no longer shows; a text without a break
    // (one long line) needs no second reading.
    InputFileText input;
    input.text = readFileText(in, shown, ReadBreaks::CrLf, &input.encoding);
    if (input.text.contains(u'\r')) {
        in.seek(0);
        input.lineBreaks = lineBreakStyleOf(in);
    }
    if (input.encoding == TextEncoding::Windows1252) {
        in.seek(0);
        keepBytesIfUtf8(input, readFileBytes(in, shown));
    }
    return input;
}

} // namespace lexiweave
