#pragma once

#include <QString>

// The clipboard routines. Another program may hold the clipboard for a
// moment, so each operation is tried up to 1000 times, back to back.

// Empties the clipboard; never fails and reports nothing.
void ClearClipboard();

// Places the text on the clipboard in the given MIME format (empty: plain
// text). CR LF line breaks are handed over as LF, which Qt turns into each
// platform's own line break. True when the text is on the clipboard after
// the last attempt; never fails otherwise.
bool SetClipboardText(const QString &text, const QString &format = QString());
