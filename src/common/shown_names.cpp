#include "common/shown_names.h"

namespace lexiweave {

QString shownFileName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F))
            shown += QStringLiteral("\\x") + QString::number(unit, 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

} // namespace lexiweave
