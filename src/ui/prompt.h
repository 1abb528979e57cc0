#pragma once

#include <QString>

class QWidget;

// The one-line prompt: empty field, OK and Cancel; Cancel or closing gives
// the empty text, every answer comes back exactly as typed.
QString promptLine(QWidget *parent, const QString &text, const QString &title);
