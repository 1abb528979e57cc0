// Runs beyond memory against runs in memory, in this process: sort or
// dedupe with a memory budget of a few hundred bytes, which sends the text
// through temporary files a few blocks at a time, beside the same request
// with room to spare. A text (one FILE or two, the last perhaps from a
// pipe, perhaps in UTF-16 after its mark; replaced in place or written to
// a file) is drawn from the input; both runs' exit status, output, reading
// notices and reports must be the same.
//
// The input: a byte for the tool, one for the budget, one of flags, one
// for where the text is cut into two FILEs; the rest is the text.

#include "fuzz_support.h"
#include "pipeline/run_request.h"
#include "support/block_texts.h"
#include "support/paced_pipe.h"
#include "support/run_traces.h"
#include "tools/tool_catalogue.h"

#include <QFile>
#include <QTemporaryDir>


#include <unistd.h>
#include <vector>

using namespace lexiweave;

namespace {

enum Flags : uint8_t {
    FromAPipe = 1, // the last FILE is a pipe
    TwoFiles = 2,  // the text cut into two FILEs
    Utf16 = 4,     // the text as UTF-16 code units, low byte first, after its mark
    InPlace = 8,   // -i: each FILE replaced by its result
};

std::vector<const CatalogueEntry *> spillingTools()
{
    std::vector<const CatalogueEntry *> tools;
    for (const CatalogueEntry &tool : toolCatalogue()) {
        if (tool.traits.beyondMemory != BeyondMemory::HeldWhole)
            tools.push_back(&tool);
    }
    return tools;
}

QByteArray inUtf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE");
    for (QChar unit : text)
        bytes.append(char(unit.unicode() & 0xFF)).append(char(unit.unicode() >> 8));
    return bytes;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// One run of `request` with `budget` bytes on the drawn FILEs, written
// afresh (a run in place replaces them); an in-place run's output is its
// FILEs joined.
RunTrace runWith(RunRequest request, qint64 budget, const QList<QByteArray> &files, bool fromAPipe,
                 const QTemporaryDir &folder)
{
    request.memoryBudget = budget;
    QStringList paths;
    for (const QByteArray &content : files) {
        paths.append(folder.filePath(QStringLiteral("in%1.txt").arg(paths.size())));
        fuzzCheck(writeFileBytes(paths.last(), content), "the input is written");
    }
    std::optional<PacedPipe> pipe;
    if (fromAPipe)
        pipe.emplace(QList<QByteArray>{files.last()});
    for (const QString &path : paths)
        request.inputs.emplace_back(pipe && &path == &paths.last() ? pipe->path() : path);
    const QString output = folder.filePath(QStringLiteral("out.txt"));
    RunTrace trace = runOnTheWholeText(request, output);
    if (request.inPlace) {
        trace.output = QByteArray();
        for (const QString &path : paths)
            *trace.output += contentOf(path) + "|";
    }
    return trace;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    keepSanitizerReportsOnStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<const CatalogueEntry *> tools = spillingTools();
    static QTemporaryDir folder;
    if (size < 4)
        return -1;
    const uint8_t flags = data[2];
    QByteArray text(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));
    if (flags & Utf16)
        text = inUtf16(fuzzText(text, true));
    const qsizetype cut = data[3] % (text.size() + 1);
    QList<QByteArray> files{text};
    if (flags & TwoFiles)
        files = {text.first(cut), text.sliced(cut)};
    // -i replaces regular FILEs only.
    const bool inPlace = flags & InPlace;
    const bool fromAPipe = (flags & FromAPipe) && !inPlace;

    RunRequest request;
    request.tool = tools[data[0] % tools.size()];
    request.inPlace = inPlace;
    // 64 bytes and up: blocks of 64 bytes, runs of a few dozen, merges two at a time.
    const qint64 budget = 64 + 16 * qint64(data[1]);
    const RunTrace beyondMemory = runWith(request, budget, files, fromAPipe, folder);
    const RunTrace inMemory = runWith(request, qint64(1) << 30, files, fromAPipe, folder);
    const bool same = beyondMemory == inMemory;
    if (!same) {
        std::fprintf(stderr, "With %lld bytes: %s\nIn memory: %s\n", qlonglong(budget),
                     qPrintable(describedTrace(beyondMemory)), qPrintable(describedTrace(inMemory)));
    }
    fuzzCheck(same, "the run beyond memory gives the run in memory's status, output, notices and reports");
    return 0;
}
