#pragma once

#include <QPlainTextEdit>

// The disabled box that shows a result. Nobody can scroll or select in it, so
// it lays out only the beginning that can be visible, which costs the same for
// any size of result; the whole exact text stays here for saving, printing,
// copying and assistive technology.
class ResultsBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ResultsBox(QWidget *parent);

    void setText(const QString &text);
    // The exact text last set.
    const QString &text() const { return m_text; }

private:
    qsizetype visibleLength() const;

    QString m_text;
};
