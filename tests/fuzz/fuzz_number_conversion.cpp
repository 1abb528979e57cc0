// The number conversion of answers against a plain reading of its rule.

#include "common/failure.h"
#include "fuzz_support.h"
#include "tools/number_conversion.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

using namespace lexiweave;

// Blanks, sign, digits, optional fraction; the fraction compared with "5" as
// text decides the rounding, the whole part is read only when it has at most
// ten significant digits.
static std::optional<qint32> expectedNumber(const QString &answer)
{
    static const QRegularExpression form(QStringLiteral("^[ \\t]*([+-]?)([0-9]*)(?:\\.([0-9]*))?[ \\t]*\\z"));
    const QRegularExpressionMatch match = form.match(answer);
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return std::nullopt;
    QString whole = match.captured(2);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 10)
        return std::nullopt;
    qint64 magnitude = whole.isEmpty() ? 0 : whole.toLongLong();
    QString fraction = match.captured(3);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const int againstHalf = QString::compare(fraction, QStringLiteral("5"));
    if (againstHalf > 0 || (againstHalf == 0 && magnitude % 2 == 1))
        ++magnitude;
    const qint64 value = match.captured(1) == QStringLiteral("-") ? -magnitude : magnitude;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = fuzzText(data, size);
    std::optional<qint32> converted;
    try {
        converted = convertToWholeNumber(answer);
    } catch (const Failure &failure) {
        const QString &description = failure.description();
        fuzzCheck(description.startsWith(QStringLiteral("Type mismatch: "))
                      || description.startsWith(QStringLiteral("Overflow: ")),
                  "a refusal says why");
    }
    fuzzCheck(converted == expectedNumber(answer), "the answer converts by the rule");
    return 0;
}
