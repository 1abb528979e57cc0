#include "cli/text_streams.h"

#include "cli/native_arguments.h"
#include "common/failure.h"
#include "common/file_replacement.h"

#include <QStringEncoder>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexiweave {

namespace {

using Write = std::function<bool(QByteArrayView)>;

QByteArray encoded(QStringView text, TextEncoding encoding, const QString &shown)
{
    const auto converter = [encoding] {
        switch (encoding) {
        case TextEncoding::Utf16LowByteFirst:
            return QStringEncoder(QStringConverter::Utf16LE);
        case TextEncoding::Utf16HighByteFirst:
            return QStringEncoder(QStringConverter::Utf16BE);
        default:
            return QStringEncoder("windows-1252");
        }
    };
    QStringEncoder encoder = converter();
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw Failure(QStringLiteral("Cannot write %1 in Windows-1252: the result has characters it cannot hold")
                          .arg(shown));
    return bytes;
}

// The text in the form, piece by piece. UTF-8, the usual case, is encoded
// a piece at a time; the other encodings (only for files replaced in place)
// whole.
bool writeInForm(QStringView text, const OutputForm &form, const Write &write, const QString &shown)
{
    const QStringView lineBreak = form.lineBreaks == LineBreakStyle::Lf ? u"\n" : u"\r\n";
    if (form.encoding == TextEncoding::Utf8) {
        const WrittenBreaks breaks = form.lineBreaks == LineBreakStyle::Lf ? WrittenBreaks::Lf : WrittenBreaks::AsStored;
        return (!form.signature || write("\xEF\xBB\xBF")) && writeUtf8Pieces(text, breaks, write)
            && (!form.finalBreak || write(lineBreak.toUtf8()));
    }
    QString whole = text.toString();
    if (form.lineBreaks == LineBreakStyle::Lf)
        whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (form.signature)
        whole.prepend(QChar::ByteOrderMark);
    if (form.finalBreak)
        whole.append(lineBreak);
    return write(encoded(whole, form.encoding, shown));
}

bool sameFile(const struct stat &file, int handle)
{
    struct stat other;
    return ::fstat(handle, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

// Writes into a stream that is already open, where it stands.
void writeInto(int handle, QStringView text, const OutputForm &form, const QString &shown)
{
    int error = 0;
    writeInForm(
        text, form,
        [&](QByteArrayView piece) {
            if (writeAllTo(handle, piece))
                return true;
            error = errno;
            return false;
        },
        shown);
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

void writeOutputText(QStringView text, const OutputForm &form, const QString &file)
{
    if (file.isEmpty() || file == u"-")
        return writeInto(STDOUT_FILENO, text, form, QStringLiteral("standard output"));

    const QByteArray native = nativeName(file);
    struct stat target;
    if (::stat(native.constData(), &target) == 0) {
        // Where standard output or error already goes (/dev/stdout, the file
        // it was redirected to): written there, after what came before.
        for (int handle : {STDOUT_FILENO, STDERR_FILENO}) {
            if (sameFile(target, handle))
                return writeInto(handle, text, form, quoted(file));
        }
        if (S_ISDIR(target.st_mode))
            throw Failure(QStringLiteral("Cannot write %1: it is not an ordinary file").arg(quoted(file)));
        // A pipe, terminal or device is written into, never replaced.
        if (!S_ISREG(target.st_mode)) {
            const int handle = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
            if (handle < 0)
                throw Failure(QStringLiteral("Cannot write %1: %2").arg(quoted(file), systemErrorText(errno)));
            const ClosedAtEnd closer{handle};
            return writeInto(handle, text, form, quoted(file));
        }
    }
    FileReplacement replacement(native, shownName(file));
    writeInForm(text, form, [&replacement](QByteArrayView piece) { return replacement.write(piece); }, quoted(file));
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

} // namespace lexiweave
