/*
 * Builds a repeatable text from a seeded generator, adding whole lines until the size is reached.
 */
#include "support/mixed_lines.h"

#include <QRandomGenerator>

#include <array>

namespace lexiweave {

QByteArray mixedLines(qsizetype bytes, quint32 seed)
{
    static constexpr std::array<const char *, 14> words{
        "alpha", "Beta",  "GAMMA", "d\u00e9j\u00e0", "Stra\u00dfe", "\u03a3\u039f\u03a6\u039f\u03a3", "na\u00efve",
        "x,y,z", "a;b",   "DEBUG", "\u00e9\u0301",  "\u65e5\u672c",  "\U0001F600",                     "  "};
    QRandomGenerator random(seed);
    QByteArray text;
    // The last line may end past `bytes`: twelve words of at most 10 bytes, 11 spaces and the LF
    // make 132, within the spare 200.
    text.reserve(bytes + 200);
    while (text.size() < bytes) {
        // Draws 0 to 7 give an empty line, 8 and 9 three spaces, the other 90 a line of 1 to 12
        // words.
        const quint32 kind = random.bounded(100);
        if (kind < 8) {
            text += '\n';
            continue;
        }
        if (kind < 10) {
            text += "   \n";
            continue;
        }
        const quint32 wordCount = 1 + random.bounded(12);
        for (quint32 word = 0; word < wordCount; ++word) {
            if (word > 0)
                text += ' ';
            text += words[random.bounded(quint32(words.size()))];
        }
        text += '\n';
    }
    return text;
}

} // namespace lexiweave
