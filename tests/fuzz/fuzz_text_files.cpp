// The file reader against a plain decoding of its rules, in memory and
// through real files, with line breaks as stored or made CR LF; writing the
// text and reading it back gives it again; the check without decoding
// finds what the decoding finds.

#include "common/text_files.h"
#include "common/utf8_decoding.h"
#include "common/utf8_encoding.h"
#include "fuzz_support.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <array>
#include <optional>

using namespace lexiweave;

// Windows-1252 from 0x80 to 0x9F; the five unassigned bytes stay C1 controls.
static constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

static QString windows1252(const QByteArray &bytes)
{
    QString text;
    for (char byte : bytes) {
        const auto b = uchar(byte);
        text.append(QChar(b >= 0x80 && b < 0xA0 ? windows1252High[b - 0x80] : char16_t(b)));
    }
    return text;
}

// Well-formed UTF-8 only (shortest form, no surrogates, nothing above
// U+10FFFF, nothing cut off); a byte-order mark is an ordinary character.
static std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QString text;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uchar lead = data[i];
        int length = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1, codePoint = lead;
        } else if (lead >= 0xC0 && lead < 0xE0) {
            length = 2, codePoint = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, codePoint = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            length = 4, codePoint = lead & 0x07, smallest = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + length > size)
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (data[i + k] & 0x3F);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return std::nullopt;
        // QString::fromUcs4 would drop a byte-order mark.
        if (QChar::requiresSurrogates(codePoint)) {
            text.append(QChar(QChar::highSurrogate(codePoint)));
            text.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            text.append(QChar(char16_t(codePoint)));
        }
        i += length;
    }
    return text;
}

static QString utf16(const QByteArray &bytes, bool lowByteFirst)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = uchar(bytes[i]);
        const auto second = uchar(bytes[i + 1]);
        text.append(QChar(lowByteFirst ? char16_t(first | second << 8) : char16_t(first << 8 | second)));
    }
    return text;
}

static QString expectedReading(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("empty file");
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(bytes, true);
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(bytes, false);
    return strictUtf8(bytes).value_or(windows1252(bytes));
}

// What a written file holds: UTF-8, where a lone surrogate has no form and
// becomes a question mark.
static QString expectedAfterWriting(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("empty file");
    QString written = text;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i].isHighSurrogate() && i + 1 < written.size() && written[i + 1].isLowSurrogate())
            ++i;
        else if (written[i].isSurrogate())
            written[i] = u'?';
    }
    return written;
}

static QString withCrLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QStringLiteral("\r\n"));
}

// The text as UTF-8 with each CR LF as LF, through the piece writer.
static QByteArray writtenWithLf(const QString &text)
{
    QByteArray bytes;
    writeUtf8Pieces(text, WrittenBreaks::Lf, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeTextBytes(bytes);
    fuzzCheck(size == 0 || text == expectedReading(bytes), "the bytes decode by the rules");
    fuzzCheck(isUtf8(bytes) == strictUtf8(bytes).has_value(), "the check keeps the rules of UTF-8");
    fuzzCheck(decodeTextBytes(bytes, ReadBreaks::CrLf) == withCrLf(text), "line breaks become CR LF");
    fuzzCheck(writtenWithLf(text) == QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8(), "CR LF is written as LF");

    // Files cost far more than decoding: one input in 8 (chosen by its bytes,
    // so that a failing one fails again when replayed) goes through real files.
    if (qHash(QByteArrayView(bytes), 0) % 8 != 0)
        return 0;
    static QTemporaryDir folder;
    const QString readPath = folder.filePath(QStringLiteral("read.txt"));
    QFile file(readPath);
    fuzzCheck(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "the input file is written");
    file.close();
    const QString read = ReadTextFile(readPath);
    fuzzCheck(read == expectedReading(bytes), "the file reads by the rules");

    const QString writePath = folder.filePath(QStringLiteral("written.txt"));
    WriteTextFile(read, writePath);
    fuzzCheck(ReadTextFile(writePath) == expectedAfterWriting(read), "a written text reads back");
    return 0;
}
