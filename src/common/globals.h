#pragma once

#include <QString>

// The text the multi-line dialog leaves behind for its caller: the text box
// after OK, the empty text after Cancel or closing. Lives for the whole run.
extern QString strMultilineText;
