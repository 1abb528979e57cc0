#pragma once

#include <QString>

class QPlainTextEdit;

// The exact text of a box, its line breaks as CR LF. (toPlainText() would
// turn no-break spaces into spaces.)
QString textBoxText(const QPlainTextEdit &box);

// A multi-line box as the program uses it: word wrap, vertical scroll bar only.
void setUpTextBox(QPlainTextEdit &box);
