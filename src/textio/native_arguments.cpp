/*
 * Carries command-line bytes through QString and back without loss. argumentsFrom maps each byte
 * outside valid UTF-8 to a lone low surrogate, and nativeName turns those units back into bytes,
 * while shownName and answerText put something readable in their place. These last three find the
 * units through isEscapedByte, so it and argumentFrom must agree on escapeBase.
 */
#include "textio/native_arguments.h"

#include "common/shown_names.h"
#include "common/utf8_sequences.h"

namespace lexiweave {

namespace {

constexpr char16_t escapeBase = 0xDC00;

// A low surrogate after a high one is half of a real character: U+1F480 is D83D DC80, and its DC80
// is no escaped byte. Values below 80 are left out, as ASCII bytes are valid UTF-8.
bool isEscapedByte(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    return unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

QString argumentFrom(const char *argument)
{
    const auto *at = reinterpret_cast<const unsigned char *>(argument);
    const auto *const end = at + qstrlen(argument);
    QString text;
    while (at < end) {
        const auto *run = at;
        qsizetype length = 0;
        while (at < end && (length = utf8SequenceLength(at, end)) > 0)
            at += length;
        text.append(QString::fromUtf8(reinterpret_cast<const char *>(run), at - run));
        if (at < end)
            text.append(QChar(char16_t(escapeBase + *at++)));
    }
    return text;
}

} // namespace

QStringList argumentsFrom(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(argumentFrom(argv[i]));
    return arguments;
}

QByteArray nativeName(const QString &argument)
{
    QByteArray bytes;
    qsizetype run = 0;
    // Goes one step past the end, so that the text after the last escaped byte is converted too.
    for (qsizetype i = 0; i <= argument.size(); ++i) {
        if (i < argument.size() && !isEscapedByte(argument, i))
            continue;
        bytes.append(QStringView(argument).sliced(run, i - run).toUtf8());
        if (i < argument.size())
            bytes.append(char(argument[i].unicode() - escapeBase));
        run = i + 1;
    }
    return bytes;
}

QString shownName(const QString &argument)
{
    QString shown;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (isEscapedByte(argument, i))
            shown.append(QStringLiteral("\\x") + QString::number(argument[i].unicode() - escapeBase, 16).toUpper());
        else
            shown.append(argument[i]);
    }
    return shownFileName(shown);
}

QString answerText(QString argument)
{
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (isEscapedByte(argument, i))
            argument[i] = QChar::ReplacementCharacter;
    }
    return argument;
}

} // namespace lexiweave
