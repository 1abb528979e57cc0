#include "ui/results_box.h"

#include "ui/results_box_accessible.h"

#include <QAccessible>

ResultsBox::ResultsBox(QWidget *parent) : QPlainTextEdit(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(resultsBoxAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);

    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

qsizetype ResultsBox::visibleLength() const
{
    // Every visible character is at least a pixel wide, so no more than one
    // box width of characters fits on a row, and a row holds no more than
    // one line; one row more for the partly shown last one.
    // The box's own size bounds its viewport's, and is set before it is first shown.
    const int rows = height() / qMax(1, fontMetrics().lineSpacing()) + 2;
    const qsizetype limit = qMin(m_text.size(), qsizetype(rows) * qMax(1, width()));
    qsizetype length = 0;
    for (int row = 0; row < rows && length < limit; ++row) {
        const qsizetype lineBreak = QStringView(m_text).first(limit).indexOf(u'\n', length);
        length = lineBreak < 0 ? limit : lineBreak + 1;
    }
    // Never half a surrogate pair.
    if (length > 0 && length < m_text.size() && m_text.at(length - 1).isHighSurrogate())
        --length;
    return length;
}

void ResultsBox::setText(const QString &text)
{
    m_text = text;
    setPlainText(m_text.first(visibleLength()));
}
