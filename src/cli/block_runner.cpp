#include "cli/block_runner.h"

#include "cli/blocks_read_ahead.h"
#include "cli/command_line_host.h"
#include "cli/line_block_reader.h"
#include "cli/streamed_input.h"
#include "cli/text_streams.h"
#include "cli/tool_runner.h"
#include "common/failure.h"
#include "dediacrit/accent_removal.h"
#include "tools/run_command.h"

#include <algorithm>
#include <array>
#include <new>

namespace lexiweave {

namespace {

// What stands between the results of two consecutive blocks.
struct BlockJoint
{
    QStringView shortName;
    QStringView joint;
};

// The tools whose rules take each line on its own: a line gives one piece
// of the result (or none), and the pieces are joined by CR LF (remove-line-
// breaks: by nothing). Those that count lines, report a line's number or
// hold every line (number, count, column, sort, dedupe) are not here.
constexpr std::array<BlockJoint, 8> blockTools{{
    {u"prefix-suffix", u"\r\n"},
    {u"remove-empty", u"\r\n"},
    {u"remove-containing", u"\r\n"},
    {u"case", u"\r\n"},
    {u"remove-accents", u"\r\n"},
    {u"break-every", u"\r\n"},
    {u"break-after", u"\r\n"},
    {u"remove-line-breaks", u""},
}};

const BlockJoint *blockJointOf(QStringView shortName)
{
    for (const BlockJoint &tool : blockTools) {
        if (tool.shortName == shortName)
            return &tool;
    }
    return nullptr;
}

// A block is never an empty input: an empty text there is one empty line,
// which the tool works on as the window does on a line of a longer text.
class BlockHost : public CommandLineHost
{
public:
    using CommandLineHost::CommandLineHost;
    bool inputIsEmpty() const override { return false; }
};

struct BlockResult
{
    QString text;
    bool failed = false;
};

// The one call into the engine: the tool on one block, as on a whole text.
BlockResult runOnBlock(const CommandLineRequest &request, QString block)
{
    if (request.tool->shortName == u"remove-accents")
        return {removeAccents(withLoneSurrogatesReplaced(std::move(block)))};
    BlockHost host(*request.tool, std::move(block), request.answers, QString(), {false, request.debug, QString()});
    // Never refused: a block is not empty, and the tool is chosen.
    const RunOutcome outcome = RunCommand().run(host, request.tool);
    return {host.takeResults(), outcome.kind != RunOutcome::Kind::Done};
}

// Runs the blocks in order and writes their results joined, as the run on
// the whole text would have written its result.
class JoinedRun
{
public:
    JoinedRun(const CommandLineRequest &request, const QString &output)
        : m_request(request), m_output(output), m_joint(blockJointOf(request.tool->shortName)->joint)
    {
    }

    // Takes the next block; false when the tool failed on it.
    bool add(QString block, std::optional<LineBreakStyle> inputBreaks)
    {
        if (m_held)
            m_held->append(QStringView(u"\r\n")).append(block);
        else
            m_held = std::move(block);
        m_inputBreaks = inputBreaks;
        // The output's breaks follow the input's first one; and an input of
        // one empty line alone is an empty input.
        if (!m_request.lineBreaks && !m_inputBreaks)
            return true;
        if (!m_ranAny && m_held->isEmpty())
            return true;
        return runHeld();
    }

    // After the last block (or a failure): the final break, the output put in place.
    void finish(bool succeeded)
    {
        if (succeeded && m_held && !(!m_ranAny && m_held->isEmpty()))
            succeeded = runHeld();
        if (m_joint.isEmpty() && m_wroteText)
            stream().write(u"\r\n");
        if (succeeded || m_request.partial || !stream().replacesAFile())
            stream().finish();
    }

private:
    TextOutput &stream()
    {
        if (!m_stream) {
            OutputForm form;
            form.lineBreaks = m_request.lineBreaks.value_or(m_inputBreaks.value_or(LineBreakStyle::Lf));
            m_stream.emplace(form, m_output);
        }
        return *m_stream;
    }

    bool runHeld()
    {
        QString block = *std::exchange(m_held, std::nullopt);
        m_ranAny = true;
        const BlockResult result = runOnBlock(m_request, block);
        if (hasPieces(result, block))
            writePieces(result.text);
        return !result.failed;
    }

    // A block's pieces, joined. Each piece's joint goes out with it, as its
    // line's break, so that a line is out once its input line was read; but
    // a result that is one empty piece alone is an empty result, so the
    // joint after an empty first piece waits for a second one. Without a
    // joint the final break waits for the end.
    void writePieces(const QString &text)
    {
        if (m_joint.isEmpty()) {
            m_wroteText = m_wroteText || !text.isEmpty();
            stream().write(text);
            return;
        }
        if (!std::exchange(m_anyPieces, true) && text.isEmpty()) {
            m_jointOwed = true;
            return;
        }
        if (std::exchange(m_jointOwed, false))
            stream().write(m_joint);
        stream().write(text);
        stream().write(m_joint);
    }

    // An empty result is either no piece or one empty piece; the tool tells
    // which on the block twice over (nothing, or one joint).
    bool hasPieces(const BlockResult &result, const QString &block)
    {
        if (!result.text.isEmpty() || m_joint.isEmpty() || result.failed)
            return !result.text.isEmpty();
        QString twice = block;
        twice.append(QStringView(u"\r\n")).append(block);
        return !runOnBlock(m_request, std::move(twice)).text.isEmpty();
    }

    const CommandLineRequest &m_request;
    const QString &m_output;
    QStringView m_joint;
    std::optional<QString> m_held; // lines not run yet
    std::optional<LineBreakStyle> m_inputBreaks;
    std::optional<TextOutput> m_stream; // opened at the first write
    bool m_ranAny = false;
    bool m_anyPieces = false;
    bool m_jointOwed = false; // after an empty first piece
    bool m_wroteText = false; // joined by nothing: a final break is due
};

} // namespace

bool runsInBlocks(const CommandLineRequest &request)
{
    if (request.exact || request.inPlace || request.encoding || !blockJointOf(request.tool->shortName)
        || streamBlockBytes() == 0 || readsWhereItWrites(request.inputFiles))
        return false;
    const QStringView shortName = request.tool->shortName;
    // Empty pieces at a block's start would vanish, as in an empty Results box.
    if (shortName == u"prefix-suffix")
        return std::any_of(request.answers.begin(), request.answers.end(),
                           [](const QString &answer) { return !answer.isEmpty(); });
    // A text with a line break in it is found across lines.
    if (shortName == u"break-after") {
        const QString after = request.answers.value(QStringLiteral("after"));
        return !after.contains(u'\r') && !after.contains(u'\n');
    }
    return true;
}

int runInBlocks(const CommandLineRequest &request, const QString &output)
{
    const QStringView toolName = request.tool->shortName;
    keepRoomForTheNextBlock();
    try {
        JoinedRun run(request, output);
        BlocksReadAhead input(request.inputFiles, toolName, request.quiet, streamBlockBytes());
        for (;;) {
            std::optional<InputBlock> block;
            try {
                block = input.next();
            } catch (const Failure &failure) {
                // What was written stays; the output ends as after a failed tool.
                printProblem(toolName, failure.description());
                run.finish(false);
                return Failed;
            }
            if (!block)
                break;
            if (!run.add(std::move(block->text), block->lineBreaks)) {
                run.finish(false);
                return Failed;
            }
        }
        run.finish(true);
        return Success;
    } catch (const Failure &failure) {
        printProblem(toolName, failure.description());
    } catch (const std::bad_alloc &) {
        printProblem(toolName, outOfMemoryText);
    }
    return Failed;
}

} // namespace lexiweave
