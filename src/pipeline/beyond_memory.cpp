#include "pipeline/beyond_memory.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "pipeline/external_dedupe.h"
#include "pipeline/external_sort.h"
#include "pipeline/filter_host.h"
#include "textio/memory_budget.h"
#include "textio/streamed_input.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace lexiweave {

namespace {

// The memory a run in memory takes, as a multiple of its input's size: the
// text as UTF-16, the engine's lines or seen-lines set, and the result.
constexpr qint64 inMemoryFactor = 5;

// One input: a regular FILE, opened only when its turn to be read comes (any
// number of them keeps within the limit on open files), or open from the
// start: standard input, a pipe or device, read as it comes.
struct SpillInput
{
    const InputSource *named = nullptr; // a regular FILE
    std::optional<OpenSource> open;
    qint64 size = 0; // of a regular file, from where reading begins
    std::unique_ptr<SpillFile> copy; // what a pipe gave, once it did not fit
};

// The inputs, or nothing when one is missing, cannot be opened or is a
// folder: the run in memory then says why, in its words. Throws Failure
// when a pipe cannot be opened for want of file handles: in memory the
// run would take no heed of its budget.
std::optional<std::vector<SpillInput>> openInputs(const std::vector<InputSource> &sources)
{
    std::vector<SpillInput> inputs;
    for (const InputSource &source : sources) {
        SpillInput input;
        if (!source.found())
            return std::nullopt;
        if (source.isRegular() && !source.isStandardInput()) {
            input.named = &source;
            input.size = source.size();
        } else {
            int error = 0;
            input.open = source.tryOpen(error);
            if (!input.open && (error == EMFILE || error == ENFILE))
                throw Failure(QStringLiteral("Cannot open %1: %2").arg(source.shown(), systemErrorText(error)));
            if (!input.open)
                return std::nullopt;
            if (input.open->isRegular())
                input.size = input.open->end() - input.open->start();
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

bool isStream(const SpillInput &input)
{
    return input.open && !input.open->isRegular();
}

// Reads a pipe until it ends or more than `most` bytes came; false when it
// has more.
bool readUpTo(const OpenSource &input, qint64 most, QByteArray &bytes)
{
    for (;;) {
        const qsizetype had = bytes.size();
        const qsizetype want = qsizetype(qMin<qint64>(qMax<qint64>(most + 1 - had, 1), 1 << 20));
        bytes.resize(had + want);
        const ssize_t read = ::read(input.handle(), bytes.data() + had, size_t(want));
        if (read < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (read < 0)
            throw FileFailure(input.shown(), systemErrorText(errno));
        bytes.resize(had + read);
        if (read == 0)
            return true;
        if (bytes.size() > most)
            return false;
    }
}

// What a pipe gave and what it still gives, in a temporary file, which is
// then read as a regular file is.
void copyIntoSpillFile(SpillInput &input, QByteArray &readSoFar, const SpillSizes &sizes)
{
    input.copy = std::make_unique<SpillFile>(sizes.bufferBytes());
    input.copy->append(readSoFar);
    readSoFar = QByteArray();
    QByteArray bytes;
    for (bool ended = false; !ended;) {
        bytes.clear();
        ended = readUpTo(*input.open, sizes.bufferBytes(), bytes);
        input.copy->append(bytes);
    }
    input.copy->flush();
    input.size = input.copy->size();
    // Read from its start, where its handle no longer stands.
    if (::lseek(input.copy->handle(), 0, SEEK_SET) != 0)
        throw FileFailure(input.open->shown(), systemErrorText(errno));
}

// Under a limit on the address space (or data), every thread shares the
// allocator's one arena: an arena of a thread's own reserves 64 MiB of it,
// and the threads that make and write pieces would take most of a small
// limit before any text.
void shareTheAllocatorUnderALimit()
{
#ifdef __GLIBC__
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit;
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            mallopt(M_ARENA_MAX, 1);
            return;
        }
    }
#endif
}

} // namespace

std::optional<int> runBeyondMemory(const RunRequest &request, const std::vector<InputSource> &sources,
                                   const QString &output, bool inPlace, ReadAhead &readAhead)
{
    const bool sorts = request.tool->traits.beyondMemory == BeyondMemory::SortedInRuns;
    shareTheAllocatorUnderALimit();
    const SpillSizes sizes{request.memoryBudget.value_or(defaultMemoryBudget())};
    std::optional<std::vector<SpillInput>> inputs = openInputs(sources);
    if (!inputs)
        return std::nullopt;

    // Fits when the regular files and what the pipes give, read up to what
    // is left, come within the budget.
    qint64 left = sizes.budget / inMemoryFactor;
    for (const SpillInput &input : *inputs)
        left -= input.size;
    std::vector<QByteArray> read(inputs->size());
    bool fits = left >= 0;
    for (std::size_t at = 0; fits && at < inputs->size(); ++at) {
        if (!isStream((*inputs)[at]))
            continue;
        fits = readUpTo(*(*inputs)[at].open, left, read[at]);
        left -= read[at].size();
    }
    // Sort holds files it can read again in its compact form, whatever
    // their size: the text in memory would take twice as much.
    const bool allRegular = std::none_of(inputs->begin(), inputs->end(), isStream);
    if (fits && !(sorts && allRegular)) {
        readAhead.resize(inputs->size());
        for (std::size_t at = 0; at < inputs->size(); ++at) {
            if (isStream((*inputs)[at]))
                readAhead[at].emplace(ReadSoFar{std::move(*(*inputs)[at].open), std::move(read[at])});
        }
        return std::nullopt;
    }

    qint64 inputBytes = 0;
    std::vector<SourceToRead> toRead;
    for (std::size_t at = 0; at < inputs->size(); ++at) {
        SpillInput &input = (*inputs)[at];
        if (isStream(input)) {
            copyIntoSpillFile(input, read[at], sizes);
            toRead.emplace_back(OpenSource(input.copy->handle(), false, input.open->shown(), input.size));
        } else if (input.named) {
            toRead.emplace_back(*input.named);
        } else {
            toRead.emplace_back(std::move(*input.open));
        }
        inputBytes += input.size;
    }

    // Blocks of about the same size come one after another: their room is
    // kept for the next, not handed back to the system and cleared again.
    keepRoomForTheNextBlock();

    ReadOptions options = blockReading(sizes.blockBytes());
    options.encoding = request.encoding;
    // Every line followed by CR LF, as sorting and dedupe take them; read on
    // a thread of their own, one block ahead, unless the text is small.
    const std::size_t blocksAhead = inputBytes > 4 * qint64(sizes.blockBytes()) ? 1 : 0;
    BlocksReadAhead blocks(std::move(toRead), options, request.reports->noticeListener(), blocksAhead,
                           BlockEnds::AfterEveryLine);
    std::optional<SortedRuns> sorted;
    std::optional<FirstOccurrences> kept;
    if (sorts)
        sorted = sortRuns(blocks, inputBytes, sizes);
    else
        kept = spillFirstOccurrences(blocks, inputBytes, sizes);

    OutputForm form;
    form.lineBreaks = request.lineBreaks.value_or(blocks.input().lineBreaks().value_or(LineBreakStyle::Lf));
    if (inPlace) {
        form.encoding = blocks.input().firstEncoding();
        form.signature = blocks.input().firstSigned();
    }
    TextOutput out(form, output, request.reports->outputListener());
    if (sorts)
        writeSortedRuns(std::move(*sorted), sizes, out);
    else
        writeFirstOccurrences(std::move(*kept), sizes, out);
    out.finish();
    return 0;
}

} // namespace lexiweave
