#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace lexiweave {

// Finds a fixed text by exact character codes. Unlike QString::indexOf, whose
// search can take time proportional to text times pattern on repetitive
// input, this takes time linear in both, whatever the user pastes.
class TextSearch
{
public:
    explicit TextSearch(const QString &pattern);

    qsizetype patternSize() const { return m_pattern.size(); }
    // The start of the first occurrence at or after `from`, or -1; an empty
    // pattern never occurs.
    qsizetype indexIn(QStringView text, qsizetype from) const;

private:
    QString m_pattern;
    // For each prefix of the pattern, the length of its longest proper
    // prefix that is also its suffix.
    QList<qsizetype> m_border;
};

} // namespace lexiweave
