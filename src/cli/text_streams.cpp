/*
 * Encodes result text and sends it to a standard stream, a device or pipe, or the replacement of a
 * file. OutputTarget picks the destination when constructed; its write() answers false on failure,
 * and commit() turns that into an exception, so each use has to end with commit().
 * writeOutputText() does this for one whole text, while ResultStream takes many and commits in
 * finish().
 */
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

namespace {

using Write = std::function<bool(QByteArrayView)>;

// UTF-8 does not get here, as writeInForm() handles it first; the default case thus serves
// Windows-1252. The encoder reports characters it cannot convert through hasError(), which is
// meaningful only after encode().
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
        // The chain fixes the order of signature, text and final break, and stops at the first
        // refused write.
        return (!form.signature || write("\xEF\xBB\xBF")) && writeUtf8Pieces(text, breaks, write)
            && (!form.finalBreak || write(lineBreak.toUtf8()));
    }
    QString whole = text.toString();
    if (form.lineBreaks == LineBreakStyle::Lf)
        whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Added as a character before encoding, so that it comes out in the byte order of the chosen
    // UTF-16 form.
    if (form.signature)
        whole.prepend(QChar::ByteOrderMark);
    // Comes after the replacement because lineBreak is already in the wanted form: "a\r\nb" with
    // Lf and a final break becomes "a\nb\n".
    if (form.finalBreak)
        whole.append(lineBreak);
    // Encoding finishes before write() is called, so a character that does not fit throws before a
    // single byte goes out.
    return write(encoded(whole, form.encoding, shown));
}

bool sameFile(const struct stat &file, int handle)
{
    struct stat other;
    // Inode numbers are unique only within one device, so both must match. A closed handle matches
    // nothing.
    return ::fstat(handle, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

QString quoted(const QString &file)
{
    return u'"' + ::shownName(file) + u'"';
}

} // namespace

OutputTarget::OutputTarget(const QString &file)
{
    if (file.isEmpty() || file == u"-") {
        m_handle = STDOUT_FILENO;
        m_shownName = QStringLiteral("standard output");
        return;
    }
    m_shownName = quoted(file);
    const QByteArray native = nativeName(file);
    struct stat target;
    if (::stat(native.constData(), &target) == 0) {
        // Where standard output or error already goes (/dev/stdout, the file
        // it was redirected to): written there, after what came before.
        for (int handle : {STDOUT_FILENO, STDERR_FILENO}) {
            if (sameFile(target, handle)) {
                // m_ownsHandle stays false, so the destructor leaves the standard stream open for
                // the rest of the program.
                m_handle = handle;
                return;
            }
        }
        if (S_ISDIR(target.st_mode))
            throw Failure(QStringLiteral("Cannot write %1: it is not an ordinary file").arg(m_shownName));
        // A pipe, terminal or device is written into, never replaced.
        if (!S_ISREG(target.st_mode)) {
            m_handle = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
            if (m_handle < 0)
                throw Failure(QStringLiteral("Cannot write %1: %2").arg(m_shownName, systemErrorText(errno)));
            m_ownsHandle = true;
            return;
        }
    }
    // Reached for a regular file and for a name that stat() could not find; from here on write()
    // and commit() go to the replacement and m_handle is not used.
    m_replacement.emplace(native, ::shownName(file));
}

OutputTarget::~OutputTarget()
{
    if (m_ownsHandle)
        ::close(m_handle);
}

bool OutputTarget::write(QByteArrayView bytes)
{
    if (m_replacement)
        return m_replacement->write(bytes);
    // The first error sticks: later pieces are skipped, so no text follows a gap, and commit()
    // reports the original reason rather than a later one.
    if (m_error == 0 && !writeAllTo(m_handle, bytes))
        m_error = errno;
    return m_error == 0;
}

void OutputTarget::commit()
{
    if (m_replacement)
        return m_replacement->commit();
    if (m_error != 0)
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(m_shownName, systemErrorText(m_error)));
}

void writeOutputText(QStringView text, const OutputForm &form, const QString &file)
{
    OutputTarget target(file);
    // The returned bool can be dropped because the target remembers a failed write until commit().
    // If encoding throws, commit() is not reached.
    writeInForm(text, form, [&target](QByteArrayView piece) { return target.write(piece); }, target.shownName());
    target.commit();
}

ResultStream::ResultStream(LineBreakStyle lineBreaks, const QString &file)
    : m_lineBreaks(lineBreaks), m_target(file)
{
}

void ResultStream::write(QStringView text)
{
    const WrittenBreaks breaks = m_lineBreaks == LineBreakStyle::Lf ? WrittenBreaks::Lf : WrittenBreaks::AsStored;
    // A refused write ends the run: commit() throws the system's reason
    // (and replaces nothing).
    if (!writeUtf8Pieces(text, breaks, [this](QByteArrayView piece) { return m_target.write(piece); }))
        m_target.commit();
}

// Needed even when every write() succeeded, since OutputTarget's destructor closes its handle but
// does not commit.
void ResultStream::finish()
{
    m_target.commit();
}

void printToStandardOutput(const QString &text)
{
    // Goes through the buffer of stdout, whereas OutputTarget writes to the descriptor; text from
    // both appears in call order only if stdout is flushed in between.
    std::fputs(text.toUtf8().constData(), stdout);
}

void printToStandardError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}
