// Block runs against the whole-text run, in this process: a tool that the
// catalogue's traits let run in blocks, the answers to its options, its
// flags, the output's line breaks, a text (one FILE or two, the last perhaps from a
// pipe written in two pieces) and a block size, all drawn from the input.
// Both runs' exit status, output file and messages must be the same (a
// failed block run need not tell of FILEs it never read).
//
// The input: a byte for the tool, one for the block size, one of flags,
// one for where the text is cut (into two FILEs, or into the pipe's two
// writes); then each option's answer, as a byte N and N bytes of text
// (N below 0xF0) or the number N - 0xF0 (a valid number, whatever the
// option); the rest is the text.

#include "cli/command_line.h"
#include "common/utf8_decoding.h"
#include "fuzz_support.h"
#include "pipeline/block_runner.h"
#include "pipeline/run_plan.h"
#include "support/block_texts.h"
#include "support/paced_pipe.h"
#include "support/run_traces.h"
#include "textio/native_arguments.h"

#include <QTemporaryDir>


#include <unistd.h>
#include <vector>

using namespace lexiweave;

namespace {

// Small texts keep each run short: a block size can then be any of its own.
constexpr qsizetype largestText = 1024;

enum Flags : uint8_t {
    FromAPipe = 1,       // the last FILE is a pipe
    TwoFiles = 2,        // the text cut into two FILEs
    LineBreaksLf = 4,    // --line-breaks lf
    LineBreaksCrLf = 8,  // --line-breaks crlf (with lf: neither)
    Debug = 16,          // --debug
    ToolFlags = 32,      // the tool's own flags (column --csv)
};

std::vector<const CatalogueEntry *> blockTools()
{
    std::vector<const CatalogueEntry *> tools;
    for (const CatalogueEntry &tool : toolCatalogue()) {
        if (tool.traits.blocks != BlockJoining::WholeText)
            tools.push_back(&tool);
    }
    return tools;
}

// Reads the input front to back; past its end, nothing.
class Drawn
{
public:
    Drawn(const uint8_t *data, size_t size) : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size)) {}

    std::optional<uint8_t> byte()
    {
        if (m_at >= m_bytes.size())
            return std::nullopt;
        return uint8_t(m_bytes[m_at++]);
    }
    std::optional<QByteArray> answer()
    {
        const std::optional<uint8_t> length = byte();
        if (!length)
            return std::nullopt;
        if (*length >= 0xF0)
            return QByteArray::number(*length - 0xF0);
        if (m_at + *length > m_bytes.size())
            return std::nullopt;
        m_at += *length;
        return m_bytes.sliced(m_at - *length, *length);
    }
    QByteArray rest() const { return m_bytes.sliced(m_at); }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// The request the program makes of these arguments (its own checks of the
// answers included); nothing for a call it refuses.
std::optional<RunRequest> requestOf(const QList<QByteArray> &arguments)
{
    std::vector<const char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(argument.constData());
    const CommandLineRequest request = parseCommandLine(argumentsFrom(int(argv.size()), argv.data()));
    if (request.action != CommandLineRequest::Action::RunTool)
        return std::nullopt;
    return request;
}

bool startsWithUtf16Mark(const QByteArray &text)
{
    return text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF");
}

// The same run, but that a block run that failed says nothing of the
// FILEs it did not read: the whole-text run had read them all first.
bool sameRun(const RunTrace &inBlocks, const RunTrace &whole)
{
    if (inBlocks.status != whole.status || inBlocks.output != whole.output)
        return false;
    if (inBlocks.errors != whole.errors || inBlocks.reports != whole.reports)
        return false;
    if (whole.status == 0)
        return inBlocks.notices == whole.notices;
    return whole.notices.first(qMin(inBlocks.notices.size(), whole.notices.size())) == inBlocks.notices;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    keepSanitizerReportsOnStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<const CatalogueEntry *> tools = blockTools();
    static QTemporaryDir folder;
    Drawn drawn(data, size);
    const std::optional<uint8_t> toolByte = drawn.byte(), sizeByte = drawn.byte(), flags = drawn.byte(),
                                 cutByte = drawn.byte();
    if (!cutByte)
        return -1;
    const CatalogueEntry &tool = *tools[*toolByte % tools.size()];

    QList<QByteArray> arguments{"lexiweave-cli", tool.shortName.toUtf8()};
    for (const QString &option : tool.promptOptionNames()) {
        const std::optional<QByteArray> answer = drawn.answer();
        if (!answer)
            return -1;
        arguments.append("--" + option.toUtf8() + '=' + *answer);
    }
    if ((*flags & LineBreaksLf) && !(*flags & LineBreaksCrLf))
        arguments.append("--line-breaks=lf");
    if ((*flags & LineBreaksCrLf) && !(*flags & LineBreaksLf))
        arguments.append("--line-breaks=crlf");
    if (*flags & Debug)
        arguments.append("--debug");
    if (*flags & ToolFlags) {
        for (const ToolOption &flag : tool.options.flags)
            arguments.append("--" + flag.name.toUtf8());
    }
    std::optional<RunRequest> request = requestOf(arguments);
    const QByteArray text = drawn.rest();
    if (!request || text.size() > largestText)
        return -1;

    const qsizetype cut = *cutByte % (text.size() + 1);
    QList<QByteArray> files{text};
    if (*flags & TwoFiles)
        files = {text.first(cut), text.sliced(cut)};
    // A pipe's text is read as Windows-1252 only from the block where it
    // shows to be no UTF-8, unlike a file's: pipes get texts whose encoding
    // shows at their start.
    const QByteArray &piped = files.last();
    const bool fromAPipe = (*flags & FromAPipe) && (isUtf8(piped) || startsWithUtf16Mark(piped));
    const QList<QByteArray> pieces = piecesOf(piped, cut > 0 && cut < piped.size() ? QList<qsizetype>{cut}
                                                                                    : QList<qsizetype>{});
    request->inputs.clear();
    for (const QByteArray &content : files) {
        const QString file = folder.filePath(QStringLiteral("in%1.txt").arg(request->inputs.size()));
        fuzzCheck(writeFileBytes(file, content), "the input is written");
        request->inputs.emplace_back(file);
    }

    const qsizetype blockBytes = 1 + *sizeByte % qMax(text.size(), qsizetype(1));
    qputenv("LEXIWEAVE_CLI_BLOCK_BYTES", QByteArray::number(blockBytes));
    if (planOf(*request) != RunPlan::Blocks)
        return -1;
    const QString output = folder.filePath(QStringLiteral("out.txt"));
    RunTrace whole;
    RunTrace inBlocks;
    if (fromAPipe) {
        {
            const PacedPipe pipe({piped});
            request->inputs.back() = InputSource(pipe.path());
            whole = runOnTheWholeText(*request, output);
        }
        const PacedPipe pipe(pieces);
        request->inputs.back() = InputSource(pipe.path());
        inBlocks = runInBlocksOf(blockBytes, *request, output);
    } else {
        whole = runOnTheWholeText(*request, output);
        inBlocks = runInBlocksOf(blockBytes, *request, output);
    }
    const bool same = sameRun(inBlocks, whole);
    if (!same) {
        std::fprintf(stderr, "In blocks of %lld bytes: %s\nWhole: %s\n", qlonglong(blockBytes),
                     qPrintable(describedTrace(inBlocks)), qPrintable(describedTrace(whole)));
    }
    fuzzCheck(same, "the block run gives the whole-text run's status, output and messages");
    return 0;
}
