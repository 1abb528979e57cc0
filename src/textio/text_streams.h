#pragma once

#include "common/file_replacement.h"
#include "common/text_files.h"
#include "textio/line_breaks.h"

#include <QString>
#include <QStringEncoder>

#include <functional>
#include <optional>

namespace lexiweave {

// How a result is written.
struct OutputForm
{
    LineBreakStyle lineBreaks = LineBreakStyle::Lf;
    bool finalBreak = false; // one more line break after the text
    TextEncoding encoding = TextEncoding::Utf8;
    bool signature = false;  // a byte-order mark first
};

// What writing an output found that the user should hear of: lone
// surrogates (halves of UTF-16 pairs, from a UTF-16 input's broken pair),
// which UTF-8 cannot hold, written as U+FFFD. The front end words it.
struct OutputNotice
{
    QString subject; // the output as messages name it
    qint64 loneSurrogates = 0;
};

// Hears an output's notice once it is finished.
using OutputListener = std::function<void(const OutputNotice &)>;

// Writes the text, its CR LF breaks in the form's style. To standard output
// for "" and "-"; into a pipe, terminal or device (and into the very file
// standard output or error already writes to, /dev/stdout included) where it
// stands; a regular file is replaced only once the whole text is written.
// Throws Failure when it cannot be written, or not in the form's encoding.
void writeOutputText(QStringView text, const OutputForm &form, const QString &file,
                     const OutputListener &listener = {});

// Throws the Failure that writing to a regular or missing FILE would give
// for lack of permission or a link loop: for a run to refuse its output
// before it reads anything. Standard output, devices and pipes are left to
// the writing itself.
void checkOutputFile(const QString &file);

// The same, for a result made piece by piece: each piece is written as it
// comes (pieces end at a line break or the end), and finish() adds the final
// break and puts a replaced file in place. Destroyed unfinished, it leaves a
// regular file as it was.
class TextOutput
{
public:
    TextOutput(const OutputForm &form, const QString &file, OutputListener listener = {});
    ~TextOutput();
    TextOutput(const TextOutput &) = delete;
    TextOutput &operator=(const TextOutput &) = delete;

    void write(QStringView text);
    // Bytes already in the form's encoding and line breaks, encoded by the
    // caller (on threads of its own).
    void writeEncoded(QByteArrayView bytes) { writeBytes(bytes); }
    const OutputForm &form() const { return m_form; }
    // The style of the line breaks written from here on: for a result that
    // holds none before its final one, whose style shows only at the end.
    void setLineBreaks(LineBreakStyle lineBreaks) { m_form.lineBreaks = lineBreaks; }
    // Ends the output, and tells the listener what writing it found.
    void finish();
    // A regular file, which only finish() replaces (anything else is written where it stands).
    bool replacesAFile() const { return m_replacement.has_value(); }

private:
    void open(const QString &file);
    QByteArray encoded(QStringView text);
    void writeBytes(QByteArrayView bytes);

    OutputForm m_form;
    OutputListener m_listener;
    QString m_shown;
    std::optional<QStringEncoder> m_encoder; // encodings other than UTF-8
    std::optional<FileReplacement> m_replacement; // a regular file
    int m_handle = -1; // anything else
    qint64 m_replacedBefore; // lone surrogates replaced by this process before the output
    bool m_ownHandle = false;
};

} // namespace lexiweave
