#pragma once

#include "cli/line_breaks.h"

#include <QString>

// A text as the tools take it: every line break CR LF, and the style of the
// first break it came with.
struct InputText
{
    QString text;
    LineBreakStyle lineBreaks = LineBreakStyle::Lf;
};

// True when nothing exists by that name (a FILE that is not "-").
bool isMissingFile(const QString &argument);

// The text of a file, or of standard input for "-", by the window's reading
// rules (UTF-16 after its mark, else UTF-8, else Windows-1252). An empty file
// is the empty text. Names are arguments as command-line text (see
// native_arguments.h). Throws Failure when it cannot be read.
InputText readInputText(const QString &file);

// Writes the text as UTF-8, each CR LF as LF for LineBreakStyle::Lf. To
// standard output for "" and "-"; into a pipe, terminal or device (and into
// the very file standard output or error already writes to, /dev/stdout
// included) where it stands; a regular file is replaced only once the whole
// text is written. Throws Failure when it cannot be written.
void writeOutputText(QStringView text, LineBreakStyle lineBreaks, const QString &file);

void printToStandardOutput(const QString &text);
void printToStandardError(const QString &text);
