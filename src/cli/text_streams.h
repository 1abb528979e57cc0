#pragma once

#include "cli/line_breaks.h"
#include "common/text_files.h"

#include <QString>

namespace lexiweave {

// How a result is written.
struct OutputForm
{
    LineBreakStyle lineBreaks = LineBreakStyle::Lf;
    bool finalBreak = false; // one more line break after the text
    TextEncoding encoding = TextEncoding::Utf8;
    bool signature = false;  // a byte-order mark first
};

// Writes the text, its CR LF breaks in the form's style. To standard output
// for "" and "-"; into a pipe, terminal or device (and into the very file
// standard output or error already writes to, /dev/stdout included) where it
// stands; a regular file is replaced only once the whole text is written.
// Throws Failure when it cannot be written, or not in the form's encoding.
void writeOutputText(QStringView text, const OutputForm &form, const QString &file);

void printToStandardOutput(const QString &text);
void printToStandardError(const QString &text);

} // namespace lexiweave
