#include "cli/text_streams.h"

#include "cli/native_arguments.h"
#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/text_files.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString standardInput = QStringLiteral("standard input");

QByteArray readStandardInput()
{
    QFile in;
    if (!in.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failure(QStringLiteral("Cannot read standard input: %1").arg(in.errorString()));
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot read standard input: %1").arg(in.errorString()));
    return bytes;
}

InputText decodedWithStyle(QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return {decodeTextBytes(bytes, ReadBreaks::CrLf), lineBreakStyleOf(in)};
}

bool sameFile(const struct stat &file, int handle)
{
    struct stat other;
    return ::fstat(handle, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

// Writes into a stream that is already open, where it stands.
void writeInto(int handle, QStringView text, WrittenBreaks breaks, const QString &shown)
{
    int error = 0;
    writeUtf8Pieces(text, breaks, [&](QByteArrayView piece) {
        if (writeAllTo(handle, piece))
            return true;
        error = errno;
        return false;
    });
    if (error != 0)
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(shown, systemErrorText(error)));
}

struct ClosedAtEnd
{
    int handle;
    ~ClosedAtEnd() { ::close(handle); }
};

QString quoted(const QString &file)
{
    return u'"' + shownName(file) + u'"';
}

} // namespace

bool isMissingFile(const QString &argument)
{
    struct stat status;
    return argument != u"-" && ::stat(nativeName(argument).constData(), &status) != 0
        && (errno == ENOENT || errno == ENOTDIR);
}

InputText readInputText(const QString &file)
{
    // The window shows an empty file as the words "empty file"; a script
    // wants the empty text, which the run then refuses with its message.
    if (file == u"-")
        return decodedWithStyle(readStandardInput());

    const QString shown = shownName(file);
    const int handle = ::open(nativeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        throw Failure(QStringLiteral("Cannot open \"%1\": %2").arg(shown, systemErrorText(errno)));
    QFile in;
    in.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    struct stat status;
    ::fstat(handle, &status);
    if (S_ISDIR(status.st_mode))
        throw Failure(QStringLiteral("Path/File access error: \"%1\" is a folder, not a file").arg(shown));
    // A pipe or device is read once: its bytes give the text and the style.
    if (!S_ISREG(status.st_mode))
        return decodedWithStyle(readFileBytes(in, shown));
    // A plain file is read twice: once for its first break, which the text
    // no longer shows, and once to be decoded as it is read.
    const LineBreakStyle lineBreaks = lineBreakStyleOf(in);
    return {readFileText(in, shown, ReadBreaks::CrLf), lineBreaks};
}

void writeOutputText(QStringView text, LineBreakStyle lineBreaks, const QString &file)
{
    const WrittenBreaks breaks = lineBreaks == LineBreakStyle::Lf ? WrittenBreaks::Lf : WrittenBreaks::AsStored;
    if (file.isEmpty() || file == u"-")
        return writeInto(STDOUT_FILENO, text, breaks, QStringLiteral("standard output"));

    const QByteArray native = nativeName(file);
    struct stat target;
    if (::stat(native.constData(), &target) == 0) {
        // Where standard output or error already goes (/dev/stdout, the file
        // it was redirected to): written there, after what came before.
        for (int handle : {STDOUT_FILENO, STDERR_FILENO}) {
            if (sameFile(target, handle))
                return writeInto(handle, text, breaks, quoted(file));
        }
        if (S_ISDIR(target.st_mode))
            throw Failure(QStringLiteral("Cannot write %1: it is not an ordinary file").arg(quoted(file)));
        // A pipe, terminal or device is written into, never replaced.
        if (!S_ISREG(target.st_mode)) {
            const int handle = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
            if (handle < 0)
                throw Failure(QStringLiteral("Cannot write %1: %2").arg(quoted(file), systemErrorText(errno)));
            const ClosedAtEnd closer{handle};
            return writeInto(handle, text, breaks, quoted(file));
        }
    }
    FileReplacement replacement(native, shownName(file));
    writeUtf8Pieces(text, breaks, [&replacement](QByteArrayView piece) { return replacement.write(piece); });
    replacement.commit();
}

void printToStandardOutput(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void printToStandardError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}
