#include "cli/text_streams.h"

#include "common/failure.h"
#include "common/text_files.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

static QString readStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read standard input: %1").arg(in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot read standard input: %1").arg(in.errorString()));
    return decodeTextBytes(bytes);
}

QString readInputText(const QString &file)
{
    if (file == u"-")
        return readStandardInput();
    // The window shows an empty file as the words "empty file"; a script
    // wants the empty text, which the run then refuses with its message.
    const QFileInfo info(file);
    if (info.isFile() && info.size() == 0)
        return QString();
    return ReadTextFile(file);
}

static void writeBytes(std::FILE *stream, const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size())
        || std::fflush(stream) != 0)
        throw Failure(QStringLiteral("Cannot write standard output: %1").arg(qt_error_string(errno)));
}

void writeOutputText(QString text, const QString &file)
{
    if (!file.isEmpty()) {
        WriteTextFile(text, file);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    text.clear();
    writeBytes(stdout, bytes);
}

void printToStandardOutput(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void printToStandardError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}
