#include "pipeline/block_runner.h"

#include "common/failure.h"
#include "pipeline/filter_host.h"
#include "pipeline/run_status.h"
#include "textio/blocks_read_ahead.h"
#include "textio/line_block_reader.h"
#include "textio/streamed_input.h"
#include "textio/text_streams.h"
#include "tools/line_rules.h"
#include "tools/run_command.h"

#include <array>

namespace lexiweave {

namespace {

// The tools whose rules take the lines in order: a line gives one piece of
// the result (or none), on its own or with what the lines before it left
// (TextSoFar). Those that hold every line (sort, dedupe) or need a second
// text (compare, merge) join no blocks.
BlockJoining joiningOf(const RunRequest &request)
{
    return request.tool->traits.blocks;
}

LongLines longLinesOf(const CatalogueEntry &tool)
{
    return tool.traits.takesLongLinesInPieces ? LongLines::Cut : LongLines::HeldWhole;
}

// A block is never an empty input: an empty text there is one empty line,
// which the tool works on as the window does on a line of a longer text.
class BlockHost : public FilterHost
{
public:
    BlockHost(const RunRequest &request, QString block)
        : FilterHost(std::move(block), request.answers, QString(), *request.reports)
    {
        setFlags(request.flags);
    }
    bool inputIsEmpty() const override { return false; }
};

struct BlockResult
{
    QString text;
    qsizetype pieces = 0; // the tool's pieces of the result (RunOutcome::pieces)
    bool failed = false;
};

// The one call into the engine: the tool on one block, as on a whole text
// that `soFar` comes before (or on a piece of one cut inside a line); the
// tool brings `soFar` up to the block's end.
BlockResult runOnBlock(const RunRequest &request, QString block, TextSoFar &soFar)
{
    if (request.tool->traits.inProcess) {
        // The routine maps the block's lines to as many lines.
        QString text = request.tool->traits.inProcess(std::move(block));
        const qsizetype lines = lineCount(text);
        return {std::move(text), lines};
    }
    BlockHost host(request, std::move(block));
    // Never refused: a block is not empty, and the tool is chosen.
    const RunOutcome outcome = RunCommand().run(host, request.tool, soFar);
    return {host.takeResults(), outcome.pieces, outcome.kind != RunOutcome::Kind::Done};
}

// Runs the blocks in order and writes their results joined, as the run on
// the whole text would have written its result.
class JoinedRun
{
public:
    JoinedRun(const RunRequest &request, const QString &output)
        : m_request(request), m_output(output), m_joining(joiningOf(request))
    {
    }

    // Takes the next block; false when the tool failed on it.
    bool add(InputBlock block)
    {
        if (!m_held)
            m_held = std::move(block.text);
        else
            m_held->append(block.continuesALine ? QStringView() : crlf).append(block.text);
        m_heldIsCut = block.cutInsideALine;
        m_inputBreaks = block.lineBreaks;
        // The output's breaks follow the input's first one (a result joined
        // by nothing holds none but its final one, written at the end); and
        // an input of one empty line alone is an empty input.
        if (!m_request.lineBreaks && !m_inputBreaks && m_joining != BlockJoining::ByNothing)
            return true;
        if (!m_ranAny && m_held->isEmpty())
            return true;
        // What a tool left of a block waits until it is twice as long, so
        // that no text is worked on again and again.
        if (m_heldIsCut && m_held->size() < m_heldRunsFrom)
            return true;
        return runHeld(m_heldIsCut ? TextSoFar::InputEnd::InsideALine : TextSoFar::InputEnd::WithALine);
    }

    // After the last block (or a failure): the final break, the output put
    // in place. False when the tool failed on the lines held till the end.
    bool finish(bool succeeded)
    {
        m_heldIsCut = false; // the end of the input ends its line
        if (succeeded && m_held && !(!m_ranAny && m_held->isEmpty()))
            succeeded = runHeld(TextSoFar::InputEnd::WithTheText);
        if (m_joining == BlockJoining::ByNothing && m_wroteText) {
            stream().setLineBreaks(outputBreaks());
            stream().write(crlf);
        }
        // The figures are out once they are whole; those of no block at all
        // are an empty input's.
        if (m_joining == BlockJoining::Summed && succeeded) {
            const QString result = m_ranAny ? m_lastResults : emptyInputResult(*m_request.tool);
            stream().write(result);
            if (!result.isEmpty())
                stream().write(crlf);
        }
        if (succeeded || m_request.partial || !stream().replacesAFile())
            stream().finish();
        return succeeded;
    }

private:
    LineBreakStyle outputBreaks() const
    {
        return m_request.lineBreaks.value_or(m_inputBreaks.value_or(LineBreakStyle::Lf));
    }

    TextOutput &stream()
    {
        if (!m_stream) {
            OutputForm form;
            form.lineBreaks = outputBreaks();
            m_stream.emplace(form, m_output, m_request.reports->outputListener());
        }
        return *m_stream;
    }

    bool runHeld(TextSoFar::InputEnd inputEnds)
    {
        QString block = *std::exchange(m_held, std::nullopt);
        m_ranAny = true;
        if (m_joining == BlockJoining::CarriedOn || m_joining == BlockJoining::Summed) {
            const bool resultsBefore = m_soFar.hasResults;
            m_soFar.inputEnds = inputEnds;
            const BlockResult result = runOnBlock(m_request, block, m_soFar);
            if (m_joining == BlockJoining::CarriedOn)
                writeCarriedOn(result.text, resultsBefore);
            else
                m_lastResults = result.text;
            holdWhatWasLeft(std::move(block), m_soFar);
            return !result.failed;
        }
        TextSoFar alone;
        alone.inputEnds = inputEnds;
        const BlockResult result = runOnBlock(m_request, block, alone);
        // The pieces before what was left are whole: lines of their own (an
        // empty result may be one empty piece); a result joined by nothing is
        // only its text.
        if (m_joining == BlockJoining::ByNothing ? !result.text.isEmpty() : result.pieces > 0)
            writePieces(result.text);
        holdWhatWasLeft(std::move(block), alone);
        return !result.failed;
    }

    // What the tool left at the end of a block goes in front of the next
    // block; a last line left unsettled with nothing held still has its
    // end, with the next block or the input's end, run.
    void holdWhatWasLeft(QString block, TextSoFar &soFar)
    {
        const qsizetype left = std::exchange(soFar.unitsLeft, 0);
        m_heldRunsFrom = 2 * left;
        if (left > 0 || std::exchange(soFar.lastLineUnsettled, false))
            m_held = left == block.size() ? std::move(block) : block.last(left);
    }

    // Results that carry on from those before begin with the CR LF that
    // joins them, which went out already as the line break of the results
    // before: a line is out once its input line was read.
    void writeCarriedOn(const QString &text, bool resultsBefore)
    {
        if (text.isEmpty())
            return;
        stream().write(resultsBefore ? QStringView(text).sliced(crlf.size()) : QStringView(text));
        stream().write(crlf);
    }

    // A block's pieces, joined. Each piece's joint goes out with it, as its
    // line's break, so that a line is out once its input line was read; but
    // a result that is one empty piece alone is an empty result, so the
    // joint after an empty first piece waits for a second one. Without a
    // joint the final break waits for the end.
    void writePieces(QStringView text)
    {
        if (m_joining == BlockJoining::ByNothing) {
            m_wroteText = m_wroteText || !text.isEmpty();
            stream().write(text);
            return;
        }
        if (!std::exchange(m_anyPieces, true) && text.isEmpty()) {
            m_jointOwed = true;
            return;
        }
        if (std::exchange(m_jointOwed, false))
            stream().write(crlf);
        stream().write(text);
        stream().write(crlf);
    }

    const RunRequest &m_request;
    const QString &m_output;
    BlockJoining m_joining;
    std::optional<QString> m_held; // lines not run yet
    bool m_heldIsCut = false; // its last line goes on in the next block
    qsizetype m_heldRunsFrom = 0; // cut: the size from which it runs again
    std::optional<LineBreakStyle> m_inputBreaks;
    std::optional<TextOutput> m_stream; // opened at the first write
    TextSoFar m_soFar; // carried on or summed: the text before the next block
    QString m_lastResults; // summed: the results up to the last block
    bool m_ranAny = false;
    bool m_anyPieces = false;
    bool m_jointOwed = false; // after an empty first piece
    bool m_wroteText = false; // joined by nothing: a final break is due
};

} // namespace

int runInBlocks(const RunRequest &request, const QString &output)
{
    RunReports &reports = *request.reports;
    keepRoomForTheNextBlock();
    bool succeeded = false;
    runsWithoutFailure(reports, [&] {
        JoinedRun run(request, output);
        BlocksReadAhead input(sourcesToRead(request.inputs),
                              blockReading(streamBlockBytes(), longLinesOf(*request.tool)), reports.noticeListener());
        for (;;) {
            std::optional<InputBlock> block;
            // When reading fails, what was written stays; the output ends as after a failed tool.
            if (!runsWithoutFailure(reports, [&] { block = input.next(); })) {
                run.finish(false);
                return;
            }
            if (!block)
                break;
            if (!run.add(std::move(*block))) {
                run.finish(false);
                return;
            }
        }
        succeeded = run.finish(true);
    });
    return succeeded ? Success : Failed;
}

} // namespace lexiweave
