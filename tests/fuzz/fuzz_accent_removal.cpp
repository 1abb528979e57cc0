// The converter's text routine: a second pass changes nothing, no accent
// mark is left, and text without accents comes back as it was.

#include "dediacrit/accent_removal.h"
#include "fuzz_support.h"

#include <QList>
#include <QStringView>

using namespace lexiweave;

static bool isVariationSelector(char32_t c)
{
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x180B && c <= 0x180D)
        || c == 0x180F;
}

static bool holdsAccentMark(QStringView text)
{
    for (char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing && !isVariationSelector(c))
            return true;
    }
    return false;
}

// True when no character carries an accent, loose or as part of its
// canonical decomposition, and none is a stroked letter.
static bool isWithoutAccents(const QString &text)
{
    static const QString stroked = QStringLiteral("øØłŁđĐħĦŧŦ");
    for (QChar unit : text) {
        if (stroked.contains(unit))
            return false;
    }
    // Decomposed one cluster at a time: the normaliser is slow on long texts.
    for (char32_t c : QStringView(text).toUcs4()) {
        if (holdsAccentMark(QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D)))
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    const QString once = removeAccents(text);
    fuzzCheck(removeAccents(once) == once, "a second pass changes nothing");
    fuzzCheck(!holdsAccentMark(once), "no accent mark is left");
    if (isWithoutAccents(text))
        fuzzCheck(once == text, "text without accents stays as it was");
    return 0;
}
