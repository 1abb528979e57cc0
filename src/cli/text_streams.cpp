#include "cli/text_streams.h"

#include "common/failure.h"
#include "common/text_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

static QByteArray readStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read standard input: %1").arg(in.errorString()));
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot read standard input: %1").arg(in.errorString()));
    return bytes;
}

InputText readInputText(const QString &file)
{
    // The window shows an empty file as the words "empty file"; a script
    // wants the empty text, which the run then refuses with its message.
    if (file == u"-" || !QFileInfo(file).isFile()) {
        // A pipe or device is read once: its bytes give the text and the style.
        QByteArray bytes = file == u"-" ? readStandardInput() : readFileBytes(file);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        return {decodeTextBytes(bytes, ReadBreaks::CrLf), lineBreakStyleOf(in)};
    }
    // A plain file is opened twice: once for its first break, which the text
    // no longer shows, and once to be decoded as it is read.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open \"%1\": %2").arg(file, in.errorString()));
    const LineBreakStyle lineBreaks = lineBreakStyleOf(in);
    return {readFileText(file, ReadBreaks::CrLf), lineBreaks};
}

void writeOutputText(QStringView text, LineBreakStyle lineBreaks, const QString &file)
{
    const WrittenBreaks breaks = lineBreaks == LineBreakStyle::Lf ? WrittenBreaks::Lf : WrittenBreaks::AsStored;
    if (!file.isEmpty()) {
        WriteTextFile(text, file, breaks);
        return;
    }
    const bool written = writeUtf8Pieces(text, breaks, [](QByteArrayView piece) {
        return std::fwrite(piece.data(), 1, size_t(piece.size()), stdout) == size_t(piece.size());
    });
    if (!written || std::fflush(stdout) != 0)
        throw Failure(QStringLiteral("Cannot write standard output: %1").arg(qt_error_string(errno)));
}

void printToStandardOutput(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void printToStandardError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}
