/*
 * Holds a fixed table of named byte strings for tests, and a helper that puts such bytes on disk
 * unchanged. The two share no state.
 */
#include "support/block_texts.h"

#include <QFile>

namespace lexiweave {

QList<std::pair<const char *, QByteArray>> textsForBlocks()
{
    using namespace Qt::Literals::StringLiterals;
    // A _ba literal takes its length from the literal itself, so the zero bytes in the UTF-16 rows
    // stay part of the text. Some literals are split in two because a hex escape takes in every
    // hex digit after it: unsplit, \xBF and the a and b that follow would be one escape.
    return {
        {"LF", "ab\ncd\n\nefg\n"_ba},
        {"no final break", "ab\ncd"_ba},
        {"CR LF", "a\r\nbc\r\n\r\nd"_ba},
        {"lone CR", "a\rbc\r\rd\r"_ba},
        {"CR LF after a lone CR", "ab\r\r\ncd\r\n\re"_ba},
        {"a CR last of all", "ab\r"_ba},
        {"empty lines alone", "\n\n\r\n\r"_ba},
        {"a long line", "x\nabcdefghijklmnop\ny"_ba},
        {"a long line first, CR LF", "abcdefghijk\r\nl"_ba},
        {"letters in long lines", "\xC3\xA9t\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x98\x80z\r\n\xC3\xA9\xE6\x9D\xB1"_ba},
        {"letters on lines of their own", "\xC3\xA9\n\xE6\x9D\xB1\xE6\x9D\xB1\r\n\xF0\x9F\x98\x80\r"_ba},
        {"UTF-8 signature", "\xEF\xBB\xBF" "ab\nc\n"_ba},
        {"UTF-8 signature, one long line", "\xEF\xBB\xBF" "abcdef"_ba},
        {"UTF-16 signature, low byte first", "\xFF\xFE" "a\0\r\0\n\0b\0c\0"_ba},
        {"UTF-16 signature, high byte first", "\xFE\xFF" "\0a\0\n\0b\0c"_ba},
        // U+0A0D holds the byte of LF, U+0D0A that of CR, and U+0A41 U+4100
        // hold an LF's two bytes across them; a surrogate pair; a CR LF and
        // a lone CR, last of all.
        {"UTF-16 with break bytes inside units and a pair",
         "\xFF\xFE" "\x0D\x0A\x41\x0A\x00\x41\r\0\n\0\x3D\xD8\x00\xDE\x0A\x0D\r\0"_ba},
        {"UTF-16 high byte first, a pair in a long line, an odd last byte", "\xFE\xFF" "\0a\xD8\x3D\xDE\x00\0b\0\r\0c\x41"_ba},
        {"Windows-1252", "caf\xE9\n\x93quoted\x94\r\n\xC3\xA9"_ba},
        {"stray bytes", "a\x80" "b\xC3\n\xE6\x9D"_ba},
        {"one character", "a"_ba},
        {"one break", "\n"_ba},
        {"empty", ""_ba},
    };
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly empties a file that is already there. Empty bytes give true and an empty file, as
    // write then returns 0, which equals the size.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace lexiweave
