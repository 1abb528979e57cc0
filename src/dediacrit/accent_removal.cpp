#include "dediacrit/accent_removal.h"

#include "common/parallel_parts.h"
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

// The room of a result: mapped at once by several threads for a text worked
// on whole; for a part of a larger one, faulted in by the part's own thread
// in huge pages where the system offers them, which the converter also gives
// back at its end far faster than ordinary ones.
enum class ResultRoom { MappedAtOnce, OfThisThread };

// The text is taken one cluster at a time: a code point and the marks that
// follow it. A cluster that loses no mark is copied as it was, so text
// without accents is never normalised (CJK compatibility ideographs and
// decomposed Hangul stay as they are). Every code point is looked at a fixed
// number of times, so long runs of marks cost no more than other text.
static QString removeAccentsFromPart(QStringView text, ResultRoom room)
{
    // As a rule about as long as the text.
    QString result;
    if (room == ResultRoom::MappedAtOnce)
        reserveWrittenRoom(result, text.size(), text.size());
    else
        reserveRoom(result, text.size());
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
    if (room == ResultRoom::MappedAtOnce)
        releaseUnwrittenRoom(result);
    return result;
}

// Each part ends just after a line feed. No cluster reaches past one: the
// marks after it start a cluster of their own in the part after, which keeps
// what the whole text's cluster of the line feed and those marks keeps
// (nothing composes with a line feed), and no cut parts a surrogate pair.
std::vector<QString> removeAccentsInParts(QStringView text)
{
    const std::vector<qint64> bounds = partBounds(text.size(), [&](qint64 near) {
        const qsizetype lineFeed = text.indexOf(u'\n', near);
        return lineFeed < 0 ? text.size() : lineFeed + 1;
    });
    if (bounds.size() == 2)
        return {removeAccentsFromPart(text, ResultRoom::MappedAtOnce)};
    std::vector<QString> parts(bounds.size() - 1);
    runAtOnce(parts.size(), [&](std::size_t part) {
        parts[part] = removeAccentsFromPart(text.sliced(bounds[part], bounds[part + 1] - bounds[part]),
                                            ResultRoom::OfThisThread);
    });
    return parts;
}

// The parts' results joined in order, each copied by a thread of its own.
QString removeAccents(QStringView text)
{
    std::vector<QString> parts = removeAccentsInParts(text);
    if (parts.size() == 1)
        return std::move(parts.front());
    std::vector<qsizetype> starts(parts.size() + 1, 0);
    for (std::size_t part = 0; part < parts.size(); ++part)
        starts[part + 1] = starts[part] + parts[part].size();
    QString result(starts.back(), Qt::Uninitialized);
    QChar *const out = result.data();
    runAtOnce(parts.size(), [&](std::size_t part) {
        std::copy(parts[part].cbegin(), parts[part].cend(), out + starts[part]);
        parts[part] = QString();
    });
    return result;
}

// Whether any unit of the text is a surrogate: looked at many units at a
// time (the loop has no early end, so the compiler works it in vectors), a
// large text in parts side by side.
static bool holdsSurrogates(QStringView text)
{
    const auto *const units = reinterpret_cast<const char16_t *>(text.data());
    const std::vector<qint64> bounds = partBounds(text.size(), [](qint64 near) { return near; });
    std::vector<char> found(bounds.size() - 1, false);
    runAtOnce(found.size(), [&](std::size_t part) {
        bool surrogate = false;
        for (qint64 at = bounds[part]; at < bounds[part + 1]; ++at)
            surrogate |= (units[at] & 0xF800) == 0xD800;
        found[part] = surrogate;
    });
    return std::find(found.begin(), found.end(), true) != found.end();
}

QString withLoneSurrogatesReplaced(QString text)
{
    if (!holdsSurrogates(text))
        return text;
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
