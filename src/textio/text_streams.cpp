#include "textio/text_streams.h"

#include "common/failure.h"
#include "textio/native_arguments.h"
#include "tools/line_rules.h"

#include <QStringEncoder>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexiweave {

namespace {


// Made in place: Qt's ICU encoders count their errors through a pointer to
// the encoder, which a move would leave behind.
void makeEncoder(std::optional<QStringEncoder> &encoder, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LowByteFirst:
        encoder.emplace(QStringConverter::Utf16LE);
        break;
    case TextEncoding::Utf16HighByteFirst:
        encoder.emplace(QStringConverter::Utf16BE);
        break;
    default:
        encoder.emplace("windows-1252");
    }
}

bool sameFile(const struct stat &file, int handle)
{
    struct stat other;
    return ::fstat(handle, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

// Where standard output or error already goes (/dev/stdout, the file it
// was redirected to): written there, after what came before.
std::optional<int> standardStreamAt(const struct stat &target)
{
    for (int handle : {STDOUT_FILENO, STDERR_FILENO}) {
        if (sameFile(target, handle))
            return handle;
    }
    return std::nullopt;
}

} // namespace

TextOutput::TextOutput(const OutputForm &form, const QString &file, OutputListener listener)
    : m_form(form), m_listener(std::move(listener)), m_replacedBefore(replacedLoneSurrogates())
{
    if (form.encoding != TextEncoding::Utf8)
        makeEncoder(m_encoder, form.encoding);
    open(file);
    if (form.signature)
        writeBytes(form.encoding == TextEncoding::Utf8 ? QByteArrayView("\xEF\xBB\xBF") : encoded(u"\uFEFF"));
}

TextOutput::~TextOutput()
{
    if (m_ownHandle)
        ::close(m_handle);
}

void TextOutput::open(const QString &file)
{
    if (file.isEmpty() || file == u"-") {
        m_shown = QStringLiteral("standard output");
        m_handle = STDOUT_FILENO;
        return;
    }
    m_shown = shownName(file);
    const QByteArray native = nativeName(file);
    struct stat target;
    if (::stat(native.constData(), &target) == 0) {
        if (const std::optional<int> stream = standardStreamAt(target)) {
            m_handle = *stream;
            return;
        }
        if (S_ISDIR(target.st_mode))
            throw FileFailure(m_shown, systemErrorText(EISDIR));
        // A pipe, terminal or device is written into, never replaced.
        if (!S_ISREG(target.st_mode)) {
            m_handle = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
            if (m_handle < 0)
                throw FileFailure(m_shown, systemErrorText(errno));
            m_ownHandle = true;
            return;
        }
    }
    m_replacement.emplace(native, shownName(file));
}

QByteArray TextOutput::encoded(QStringView text)
{
    QByteArray bytes = m_encoder->encode(text);
    if (m_encoder->hasError())
        throw FileFailure(m_shown, QStringLiteral("the result has characters Windows-1252 cannot hold"));
    return bytes;
}

void TextOutput::writeBytes(QByteArrayView bytes)
{
    if (m_replacement) {
        // Its own reason, at once: a full disk need not wait for the end.
        if (!m_replacement->write(bytes))
            m_replacement->commit();
        return;
    }
    if (!writeAllTo(m_handle, bytes))
        throw FileFailure(m_shown, systemErrorText(errno));
}

// UTF-8, the usual case, is encoded a piece at a time; the other encodings
// (only for files replaced in place) a write at a time.
void TextOutput::write(QStringView text)
{
    if (text.isEmpty())
        return;
    if (m_form.encoding == TextEncoding::Utf8) {
        const WrittenBreaks breaks = m_form.lineBreaks == LineBreakStyle::Lf ? WrittenBreaks::Lf : WrittenBreaks::AsStored;
        writeUtf8Pieces(
            text, breaks,
            [this](QByteArrayView piece) {
                writeBytes(piece);
                return true;
            },
            LoneSurrogates::ByteEscapes);
        return;
    }
    if (m_form.lineBreaks == LineBreakStyle::CrLf)
        return writeBytes(encoded(text));
    writeBytes(encoded(text.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
}

void TextOutput::finish()
{
    if (m_form.finalBreak)
        write(crlf);
    if (m_replacement)
        m_replacement->commit();
    // Said once, whichever tool made them: a text read from UTF-16 may hold
    // halves of pairs, which UTF-8 cannot.
    if (const qint64 replaced = replacedLoneSurrogates() - m_replacedBefore; replaced > 0 && m_listener)
        m_listener({m_shown, replaced});
}

void writeOutputText(QStringView text, const OutputForm &form, const QString &file, const OutputListener &listener)
{
    TextOutput output(form, file, listener);
    output.write(text);
    output.finish();
}

void checkOutputFile(const QString &file)
{
    if (file.isEmpty() || file == u"-")
        return;
    const QByteArray native = nativeName(file);
    struct stat target;
    if (::stat(native.constData(), &target) == 0 && (!S_ISREG(target.st_mode) || standardStreamAt(target)))
        return;
    FileReplacement::checkWritable(native, shownName(file));
}

} // namespace lexiweave
