#include "cli/tool_suggestion.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace lexiweave {

namespace {

// Edits that turn one text into the other, a swap of neighbours counting
// as one (the optimal string alignment distance).
qsizetype editDistance(QStringView a, QStringView b)
{
    QList<QList<qsizetype>> d(a.size() + 1, QList<qsizetype>(b.size() + 1));
    for (qsizetype i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (qsizetype j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

} // namespace

const CatalogueEntry *toolMeantBy(QStringView name)
{
    const QString typed = name.toString().toLower();
    if (typed.isEmpty())
        return nullptr;
    // One edit in a short name, two in a longer one.
    const qsizetype allowed = typed.size() <= 4 ? 1 : 2;
    const CatalogueEntry *closest = nullptr;
    qsizetype closestDistance = allowed + 1;
    QList<const CatalogueEntry *> startingSo;
    for (const CatalogueEntry &tool : toolCatalogue()) {
        if (tool.shortName.startsWith(typed))
            startingSo.append(&tool);
        const qsizetype distance = editDistance(typed, tool.shortName);
        if (distance < closestDistance) {
            closest = &tool;
            closestDistance = distance;
        }
    }
    if (closest)
        return closest;
    return startingSo.size() == 1 ? startingSo.first() : nullptr;
}

} // namespace lexiweave
