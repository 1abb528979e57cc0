/*
 * Converts typed answers to 32-bit whole numbers and numbers to decimal digits. An answer is
 * trimmed, split into sign, whole digits and fraction, then rounded and checked against the range;
 * what does not fit ends in a Failure that says why. The digit writer works backwards in a buffer
 * its caller provides.
 */
#include "tools/number_conversion.h"

#include "common/failure.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace lexiweave {

static bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

static bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The answer as the report quotes it; a pasted page of text is cut short.
static QString quoted(QStringView answer)
{
    constexpr qsizetype longest = 40;
    QString text = QStringLiteral("\"");
    if (answer.size() > longest)
        text.append(answer.first(longest)).append(QStringLiteral("...\""));
    else
        text.append(answer).append(u'"');
    return text;
}

qint32 convertToWholeNumber(QStringView answer)
{
    // Blanks are dropped at the ends only; one between sign and digits, as in "- 5", is rejected
    // further down.
    const QStringView number = [answer] {
        qsizetype first = 0;
        qsizetype end = answer.size();
        while (first < end && isBlank(answer[first]))
            ++first;
        while (end > first && isBlank(answer[end - 1]))
            --end;
        return answer.sliced(first, end - first);
    }();
    if (number.isEmpty())
        throw Failure(QStringLiteral("Type mismatch: a number was expected, but the answer is empty"));

    qsizetype at = 0;
    const bool negative = number[0] == u'-';
    if (negative || number[0] == u'+')
        ++at;
    const qsizetype wholeStart = at;
    while (at < number.size() && isDigit(number[at]))
        ++at;
    const QStringView wholeDigits = number.sliced(wholeStart, at - wholeStart);
    QStringView fractionDigits;
    if (at < number.size() && number[at] == u'.') {
        const qsizetype fractionStart = ++at;
        while (at < number.size() && isDigit(number[at]))
            ++at;
        fractionDigits = number.sliced(fractionStart, at - fractionStart);
    }
    // Anything left over makes the answer invalid, such as the "e5" of "1e5" or a second point.
    // One side of the point may be empty: "5." gives 5 and ".5" is accepted, but "." or a bare
    // sign is not.
    if (at != number.size() || (wholeDigits.isEmpty() && fractionDigits.isEmpty()))
        throw Failure(QStringLiteral("Type mismatch: %1 is not a number").arg(quoted(answer)));

    // Magnitudes beyond the 32-bit range all overflow alike: stop counting there.
    constexpr qint64 beyondRange = qint64(std::numeric_limits<qint32>::max()) + 2;
    // Counted without its sign. The cap is 2147483649, not one less, because 2147483648 is still
    // valid with a minus sign.
    qint64 magnitude = 0;
    for (QChar digit : wholeDigits) {
        magnitude = magnitude * 10 + (digit.unicode() - u'0');
        if (magnitude >= beyondRange) {
            magnitude = beyondRange;
            break;
        }
    }
    if (!fractionDigits.isEmpty() && magnitude < beyondRange) {
        const char16_t first = fractionDigits[0].unicode();
        // The fraction has at least one digit here, so starting at the second is valid even if
        // there is none.
        const bool restIsZero = std::all_of(fractionDigits.begin() + 1, fractionDigits.end(),
                                            [](QChar c) { return c == u'0'; });
        const bool half = first == u'5' && restIsZero;
        // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 gives
        // 3.
        if (first > u'5' || (first == u'5' && !restIsZero) || (half && magnitude % 2 == 1))
            ++magnitude;
    }

    const qint64 value = negative ? -magnitude : magnitude;
    // Checked after rounding, which can cross the limit: 2147483647.5 rounds up to 2147483648 and
    // overflows, whereas -2147483648.5 rounds to the lowest valid value.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw Failure(QStringLiteral("Overflow: %1 is outside the range of whole numbers from %2 to %3")
                          .arg(quoted(answer), QString::number(std::numeric_limits<qint32>::min()),
                               QString::number(std::numeric_limits<qint32>::max())));
    return qint32(value);
}

// Writes the digits so that the last one lies just before `end`, and returns where the first one
// is. The caller needs room for up to 20 units before `end`.
char16_t *decimalDigitsBefore(char16_t *end, quint64 value)
{
    // The test comes last so that 0 still yields one digit.
    do {
        *--end = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    return end;
}

} // namespace lexiweave
