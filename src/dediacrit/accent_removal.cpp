#include "dediacrit/accent_removal.h"

#include "common/text_room.h"

#include <algorithm>
#include <vector>

namespace lexiweave {

// The code point that begins at `index`, and the index after it. A lone
// surrogate stands for itself.
static char32_t codePointAt(QStringView text, qsizetype &index)
{
    const QChar unit = text[index++];
    if (unit.isHighSurrogate() && index < text.size() && text[index].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[index++]);
    return unit.unicode();
}

static void appendCodePoint(QString &text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text.append(QChar(QChar::highSurrogate(codePoint)));
        text.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        text.append(QChar(char16_t(codePoint)));
    }
}

// Variation selectors are non-spacing marks too, but they choose a glyph
// (emoji or text style, ideograph and Mongolian variants), not an accent.
static bool isAccentMark(char32_t codePoint)
{
    const bool isVariationSelector = (codePoint >= 0xFE00 && codePoint <= 0xFE0F)
        || (codePoint >= 0xE0100 && codePoint <= 0xE01EF) || (codePoint >= 0x180B && codePoint <= 0x180D)
        || codePoint == 0x180F;
    return QChar::category(codePoint) == QChar::Mark_NonSpacing && !isVariationSelector;
}

// The full canonical decomposition of one code point (Qt's table gives one
// level at a time), without its accent marks; true when a mark was dropped.
static bool appendWithoutMarks(QString &out, char32_t codePoint)
{
    if (QChar::decompositionTag(codePoint) != QChar::Canonical) {
        if (isAccentMark(codePoint))
            return true;
        appendCodePoint(out, codePoint);
        return false;
    }
    bool dropped = false;
    const QString decomposition = QChar::decomposition(codePoint);
    for (qsizetype i = 0; i < decomposition.size();)
        dropped |= appendWithoutMarks(out, codePointAt(decomposition, i));
    return dropped;
}

// Qt's normaliser orders marks by swapping neighbours, which takes quadratic
// time on a long run of marks out of order; put in order first (a stable
// sort by combining class within each run of marks), it needs one pass.
static QString inCanonicalOrder(QStringView text)
{
    std::vector<char32_t> codePoints;
    for (qsizetype i = 0; i < text.size();)
        codePoints.push_back(codePointAt(text, i));
    const auto isStarter = [](char32_t c) { return QChar::combiningClass(c) == 0; };
    for (auto run = codePoints.begin(); run != codePoints.end();) {
        run = std::find_if_not(run, codePoints.end(), isStarter);
        const auto runEnd = std::find_if(run, codePoints.end(), isStarter);
        std::stable_sort(run, runEnd,
                         [](char32_t a, char32_t b) { return QChar::combiningClass(a) < QChar::combiningClass(b); });
        run = runEnd;
    }
    QString ordered;
    ordered.reserve(text.size());
    for (char32_t codePoint : codePoints)
        appendCodePoint(ordered, codePoint);
    return ordered;
}

static bool isOneCodePoint(QStringView text)
{
    return text.size() == 1 || (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate());
}

static bool isMark(char32_t codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// The Latin letters whose stroke or bar is part of the letter, so that no
// decomposition takes it off.
static char16_t withoutStroke(char16_t unit)
{
    switch (unit) {
    case u'ø': return u'o';
    case u'Ø': return u'O';
    case u'ł': return u'l';
    case u'Ł': return u'L';
    case u'đ': return u'd';
    case u'Đ': return u'D';
    case u'ħ': return u'h';
    case u'Ħ': return u'H';
    case u'ŧ': return u't';
    case u'Ŧ': return u'T';
    default: return unit;
    }
}

// The text is taken one cluster at a time: a code point and the marks that
// follow it. A cluster that loses no mark is copied as it was, so text
// without accents is never normalised (CJK compatibility ideographs and
// decomposed Hangul stay as they are). Every code point is looked at a fixed
// number of times, so long runs of marks cost no more than other text.
QString removeAccents(QStringView text)
{
    // As a rule about as long as the text.
    QString result;
    reserveWrittenRoom(result, text.size(), text.size());
    QString bare;
    qsizetype index = 0;
    while (index < text.size()) {
        // Most text is ASCII, which stays as it is unless a mark follows
        // (all marks lie above U+02FF): copied a run at a time.
        qsizetype asciiEnd = index;
        while (asciiEnd < text.size() && text[asciiEnd].unicode() < 0x80)
            ++asciiEnd;
        if (asciiEnd < text.size() && text[asciiEnd].unicode() >= 0x300)
            --asciiEnd;
        if (asciiEnd > index) {
            result.append(text.sliced(index, asciiEnd - index));
            index = asciiEnd;
            continue;
        }
        const qsizetype clusterStart = index;
        bare.truncate(0); // keeps its memory for the next cluster
        bool dropped = false;
        qsizetype next = index;
        char32_t codePoint = codePointAt(text, next);
        do {
            dropped |= appendWithoutMarks(bare, codePoint);
            index = next;
        } while (index < text.size() && isMark(codePoint = codePointAt(text, next)));
        // A lone high surrogate that lost its marks would pair with a low
        // surrogate right after them into a character the text never held:
        // the replacement character marks where it was.
        if (dropped && bare.size() == 1 && bare[0].isHighSurrogate() && index < text.size()
            && text[index].isLowSurrogate())
            bare[0] = QChar::ReplacementCharacter;
        if (dropped && !isOneCodePoint(bare))
            result.append(inCanonicalOrder(bare).normalized(QString::NormalizationForm_C));
        else if (dropped)
            result.append(bare); // a single code point composes with nothing
        else
            result.append(text.sliced(clusterStart, index - clusterStart));
    }
    for (QChar &unit : result)
        unit = QChar(withoutStroke(unit.unicode()));
    releaseUnwrittenRoom(result);
    return result;
}

QString withLoneSurrogatesReplaced(QString text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (unit.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace lexiweave
