#pragma once

#include <QKeyCombination>
#include <QString>

// How the desktop writes a key ("Ctrl+Return").
QString keyText(QKeyCombination key);

// A control's tooltip naming the key that runs it: "Print Results (Ctrl+P)".
QString keyTip(const QString &command, QKeyCombination key);
