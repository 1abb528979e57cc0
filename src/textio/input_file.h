#pragma once

#include "common/text_files.h"
#include "textio/line_breaks.h"
#include "textio/not_utf8.h"

#include <QString>

#include <optional>

namespace lexiweave {

// One input as the command line read it.
struct InputFileText
{
    QString text; // every line break CR LF, as the tools take it
    std::optional<LineBreakStyle> lineBreaks; // the style of its first break
    TextEncoding encoding = TextEncoding::Utf8;
    qint64 notUtf8At = -1; // the first byte that is not UTF-8, read by the rules as `notUtf8`
    NotUtf8Reading notUtf8 = NotUtf8Reading::Windows1252;
};

// The text of a file, or of standard input for "-", in the given encoding or
// by the window's reading rules (UTF-16 after its mark, else UTF-8, else
// Windows-1252); a byte-order mark stays as U+FEFF. Names are arguments as
// command-line text (native_arguments.h). Throws Failure when it cannot be
// read.
InputFileText readInputFile(const QString &file, std::optional<TextEncoding> encoding = std::nullopt);

// The same for bytes already read from a pipe or device.
InputFileText inputFromBytes(QByteArray bytes, std::optional<TextEncoding> encoding = std::nullopt);

// Opens a FILE (not "-") for reading; throws Failure, also for a folder.
int openInputFile(const QString &file);

// How messages name a FILE: "standard input" for "-".
QString inputSubjectName(const QString &file);
// What standard error says of a FILE that is not all UTF-8, if anything.
QString notUtf8NoticeOf(const QString &file, const InputFileText &input);

} // namespace lexiweave
