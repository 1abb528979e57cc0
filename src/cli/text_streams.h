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

// The text of a file, or of standard input for "-", by the window's reading
// rules (UTF-16 after its mark, else UTF-8, else Windows-1252). An empty file
// is the empty text. Throws Failure when it cannot be read.
InputText readInputText(const QString &file);

// Writes the text as UTF-8, each CR LF as LF for LineBreakStyle::Lf, to the
// file (through WriteTextFile: the old file is replaced only once the new one
// is complete), or to standard output when the name is empty. Throws Failure
// when it cannot be written.
void writeOutputText(QStringView text, LineBreakStyle lineBreaks, const QString &file);

void printToStandardOutput(const QString &text);
void printToStandardError(const QString &text);
