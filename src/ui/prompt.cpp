/*
 * Asks for one line of text through Qt's input dialog, blocking until it closes.
 */
#include "ui/prompt.h"

#include <QInputDialog>

QString promptLine(QWidget *parent, const QString &text, const QString &title)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(parent, title, text, QLineEdit::Normal, QString(), &accepted);
    return accepted ? answer : QString();
}
