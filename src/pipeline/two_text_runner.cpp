#include "pipeline/two_text_runner.h"

#include "common/text_room.h"
#include "pipeline/filter_host.h"
#include "pipeline/run_status.h"
#include "textio/line_block_reader.h"
#include "textio/standard_streams.h"
#include "textio/streamed_input.h"
#include "textio/streamed_lines.h"
#include "textio/text_streams.h"
#include "tools/two_text_tools.h"


namespace lexiweave {

namespace {

bool isMerge(const RunRequest &request)
{
    return request.tool->traits.twoTexts == SecondTextWalk::LineByLine;
}

// The results as the rule makes them, written out before either text is
// read on. The output's line breaks are those of the first text, so nothing
// is written before its first break has been read (or it has ended).
class ResultsOut
{
public:
    ResultsOut(const RunRequest &request, const QString &output, const StreamedLines &first)
        : m_request(request), m_output(output), m_first(first), m_linesApart(isMerge(request))
    {
    }

    ResultsBox &box() { return m_box; }

    // Room for `units` more at once: a pair of long lines is then written
    // without growing by copies, into huge pages.
    void makeRoomFor(qsizetype units)
    {
        const qsizetype needed = m_made.size() + units + 2 * crlf.size();
        if (needed > m_made.capacity())
            reserveRoom(m_made, qMax(needed, 2 * m_made.capacity()));
    }

    // Writes what was made since the last call, once the output's line breaks are known.
    void writeMade()
    {
        if (m_request.lineBreaks || m_first.lineBreaks() || m_first.ended())
            handOn();
    }

    // After the last line (or a failure): the rest of what was made, the
    // final break, the output put in place.
    void finish(bool succeeded)
    {
        if (m_writeFailed)
            return;
        handOn();
        if (!m_linesApart && !m_box.isEmpty())
            stream().write(crlf);
        // A run that failed before it wrote anything writes nothing.
        if (succeeded || (m_stream && (m_request.partial || !m_stream->replacesAFile())))
            stream().finish();
    }

private:
    // Merged lines go out with their line breaks, so that a line is out as
    // soon as both texts gave theirs; what the rule writes next begins with
    // that break. The comparison is one line: its break ends the run.
    void handOn()
    {
        m_box.handOn([&](QStringView made) {
            if (std::exchange(m_breakWritten, false))
                made = made.sliced(crlf.size());
            // An output that refused a write is told about once.
            m_writeFailed = true;
            stream().write(made);
            if (m_linesApart) {
                stream().write(crlf);
                m_breakWritten = true;
            }
            m_writeFailed = false;
        });
    }

    TextOutput &stream()
    {
        if (!m_stream) {
            OutputForm form;
            form.lineBreaks = m_request.lineBreaks.value_or(m_first.lineBreaks().value_or(LineBreakStyle::Lf));
            m_stream.emplace(form, m_output, m_request.reports->outputListener());
        }
        return *m_stream;
    }

    const RunRequest &m_request;
    const QString &m_output;
    const StreamedLines &m_first;
    bool m_linesApart;
    QString m_made;
    ResultsBox m_box{m_made};
    bool m_breakWritten = false;
    bool m_writeFailed = false;
    std::optional<TextOutput> m_stream; // opened at the first write
};

// The next line of `lines`, what was made written out first when it reads.
std::optional<QStringView> nextLine(StreamedLines &lines, ResultsOut &out)
{
    if (lines.reads())
        out.writeMade();
    return lines.next();
}

// Reads the rest of a text, as the whole-text run reads all of both: its
// reading problems are the run's.
void readToTheEnd(StreamedLines &lines)
{
    while (lines.next()) {
    }
}

void merge(StreamedLines &first, StreamedLines &second, Procedure &procedure, ResultsOut &out)
{
    LineMerge rule(procedure, out.box());
    std::optional<QStringView> a = nextLine(first, out);
    // Empty input is an ordinary input for a filter: nothing comes out.
    if (!a)
        return readToTheEnd(second);
    for (; a; a = nextLine(first, out)) {
        const std::optional<QStringView> b = nextLine(second, out);
        if (!b) {
            for (; a; a = nextLine(first, out))
                rule.rest(*a, true);
            return;
        }
        out.makeRoomFor(a->size() + b->size());
        rule.pair(*a, *b);
    }
    while (const std::optional<QStringView> b = nextLine(second, out))
        rule.rest(*b, false);
}

void compare(StreamedLines &first, StreamedLines &second, Procedure &procedure, ResultsOut &out)
{
    LineComparison rule(procedure, out.box());
    for (;;) {
        const std::optional<QStringView> a = nextLine(first, out);
        const std::optional<QStringView> b = a ? nextLine(second, out) : std::nullopt;
        if (!b)
            break;
        rule.compare(*a, *b);
    }
    readToTheEnd(first);
    readToTheEnd(second);
}

} // namespace

int runOnTwoStreams(const RunRequest &request, const QString &output)
{
    RunReports &reports = *request.reports;
    keepRoomForTheNextBlock();
    bool succeeded = false;
    const bool finished = runsWithoutFailure(reports, [&] {
        StreamedLines first(sourcesToRead(request.inputs), streamBlockBytes(), reports.noticeListener());
        StreamedLines second(sourcesToRead({*request.secondText}), streamBlockBytes(), reports.noticeListener());
        ResultsOut out(request, output, first);
        // Steps fail only when memory runs out: told once, as the whole-text run tells it.
        FilterHost reporter(QString(), request.answers, QString(), reports);
        bool reported = false;
        Procedure procedure(ProcedurePath::Form1_PushButton2_Click, [&](const ErrorReport &report) {
            reported = true;
            reporter.showErrorReport(report);
        });
        procedure.setStopsAtOutOfMemory(true);
        // When reading fails, what was written stays; the output ends as after a failed rule.
        const bool read = runsWithoutFailure(reports, [&] {
            try {
                if (isMerge(request))
                    merge(first, second, procedure, out);
                else
                    compare(first, second, procedure, out);
            } catch (const OutOfMemoryStop &) {
                // Told already.
            }
        });
        succeeded = read && !reported;
        out.finish(succeeded);
    });
    return finished && succeeded ? Success : Failed;
}

} // namespace lexiweave
