/*
 * Writes key combinations in the platform's own notation, alone or in parentheses after a command.
 */
#include "ui/key_text.h"

#include <QKeySequence>

QString keyText(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

QString keyTip(const QString &command, QKeyCombination key)
{
    return QStringLiteral("%1 (%2)").arg(command, keyText(key));
}
