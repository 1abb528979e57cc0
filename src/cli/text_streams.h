#pragma once

#include "cli/line_breaks.h"
#include "common/file_replacement.h"
#include "common/text_files.h"

#include <QString>

#include <optional>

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

// Where a result's bytes go, as writeOutputText describes: opened at once,
// written as it comes, a replaced file put in place at commit().
class OutputTarget
{
public:
    explicit OutputTarget(const QString &file);
    ~OutputTarget();
    OutputTarget(const OutputTarget &) = delete;
    OutputTarget &operator=(const OutputTarget &) = delete;

    // False once the system refuses a write; commit() then throws its reason.
    bool write(QByteArrayView bytes);
    void commit();
    // A regular file that only commit() replaces (else a stream written where it stands).
    bool replacesAFile() const { return m_replacement.has_value(); }
    const QString &shownName() const { return m_shownName; }

private:
    QString m_shownName;
    int m_handle = -1;
    bool m_ownsHandle = false;
    int m_error = 0;
    std::optional<FileReplacement> m_replacement;
};

// A UTF-8 result written as it is made: pieces of the window's text (CR LF
// breaks) with their breaks in the given style (the final break left to the
// caller), each written at once; finish() puts a replaced file in place.
// Throws Failure when a write is refused.
class ResultStream
{
public:
    ResultStream(LineBreakStyle lineBreaks, const QString &file);

    void write(QStringView text);
    void finish();
    bool replacesAFile() const { return m_target.replacesAFile(); }

private:
    LineBreakStyle m_lineBreaks;
    OutputTarget m_target;
};

void printToStandardOutput(const QString &text);
void printToStandardError(const QString &text);
