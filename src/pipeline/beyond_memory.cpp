#include "pipeline/beyond_memory.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "pipeline/external_dedupe.h"
#include "pipeline/external_sort.h"
#include "pipeline/filter_host.h"
#include "pipeline/inputs_in_turn.h"
#include "textio/input_file.h"
#include "textio/memory_budget.h"
#include "textio/native_arguments.h"
#include "textio/problems.h"
#include "textio/streamed_input.h"

#include <QFile>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexiweave {

namespace {

// The memory a run in memory takes, as a multiple of its input's size: the
// text as UTF-16, the engine's lines or seen-lines set, and the result.
constexpr qint64 inMemoryFactor = 5;

// One input: a regular FILE, looked at by name and opened only when it is
// read (any number of them keeps within the limit on open files), or open
// from the start: standard input, a pipe or device, read as it comes.
struct OpenInput
{
    QString file;
    int handle = -1;
    bool owned = false;
    bool regular = false;
    qint64 start = 0; // where reading begins in a regular file
    qint64 size = 0;
    std::unique_ptr<SpillFile> copy; // what a pipe gave, once it did not fit

    OpenInput() = default;
    OpenInput(OpenInput &&other) noexcept
        : file(std::move(other.file)), handle(std::exchange(other.handle, -1)),
          owned(std::exchange(other.owned, false)), regular(other.regular), start(other.start), size(other.size),
          copy(std::move(other.copy))
    {
    }
    ~OpenInput()
    {
        if (owned)
            ::close(handle);
    }
};

// The inputs, or nothing when one is missing, cannot be opened or is a
// folder: the run in memory then says why, in its words. Throws Failure
// when a pipe cannot be opened for want of file handles: in memory the
// run would take no heed of its budget.
std::optional<std::vector<OpenInput>> openInputs(const QStringList &files)
{
    std::vector<OpenInput> inputs;
    for (const QString &file : files) {
        OpenInput input;
        input.file = file;
        struct stat status;
        if (file == u"-") {
            input.handle = STDIN_FILENO;
            if (::fstat(input.handle, &status) != 0)
                return std::nullopt;
        } else if (::stat(nativeName(file).constData(), &status) != 0) {
            return std::nullopt;
        } else if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
            input.handle = ::open(nativeName(file).constData(), O_RDONLY | O_CLOEXEC);
            if (input.handle < 0 && (errno == EMFILE || errno == ENFILE))
                throw Failure(QStringLiteral("Cannot open %1: %2").arg(inputSubjectName(file), systemErrorText(errno)));
            input.owned = input.handle >= 0;
            if (input.handle < 0 || ::fstat(input.handle, &status) != 0)
                return std::nullopt;
        }
        if (S_ISDIR(status.st_mode))
            return std::nullopt;
        input.regular = S_ISREG(status.st_mode);
        if (input.regular) {
            // Standard input goes on from where it stands, as a read of it would.
            if (input.handle >= 0)
                input.start = qMax<qint64>(::lseek(input.handle, 0, SEEK_CUR), 0);
            input.size = qMax<qint64>(qint64(status.st_size) - input.start, 0);
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

// Reads a pipe until it ends or more than `most` bytes came; false when it
// has more.
bool readUpTo(OpenInput &input, qint64 most, QByteArray &bytes, const QString &shown)
{
    for (;;) {
        const qsizetype had = bytes.size();
        const qsizetype want = qsizetype(qMin<qint64>(qMax<qint64>(most + 1 - had, 1), 1 << 20));
        bytes.resize(had + want);
        const ssize_t read = ::read(input.handle, bytes.data() + had, size_t(want));
        if (read < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (read < 0)
            throw FileFailure(shown, systemErrorText(errno));
        bytes.resize(had + read);
        if (read == 0)
            return true;
        if (bytes.size() > most)
            return false;
    }
}

// What a pipe gave and what it still gives, in a temporary file that can be
// read by offset and again.
void copyIntoSpillFile(OpenInput &input, QByteArray &readSoFar, const SpillSizes &sizes, const QString &shown)
{
    input.copy = std::make_unique<SpillFile>(sizes.bufferBytes());
    input.copy->append(readSoFar);
    readSoFar = QByteArray();
    QByteArray bytes;
    for (bool ended = false; !ended;) {
        bytes.clear();
        ended = readUpTo(input, sizes.bufferBytes(), bytes, shown);
        input.copy->append(bytes);
    }
    input.copy->flush();
    input.size = input.copy->size();
}

std::optional<LineBreakStyle> firstBreakStyle(const std::vector<InputInTurn> &inputs)
{
    for (const InputInTurn &input : inputs) {
        QFile in;
        if (input.source.handle >= 0)
            in.open(input.source.handle, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
        else
            in.open(openInputFile(input.file), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        in.seek(input.source.start);
        if (const std::optional<LineBreakStyle> style = lineBreakStyleOf(in))
            return style;
    }
    return std::nullopt;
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

std::optional<int> runBeyondMemory(const RunRequest &request, const QStringList &files,
                                   const QString &output, bool inPlace, ReadAhead &readAhead)
{
    const bool sorts = request.tool->traits.beyondMemory == BeyondMemory::SortedInRuns;
    shareTheAllocatorUnderALimit();
    const SpillSizes sizes{request.memoryBudget.value_or(defaultMemoryBudget())};
    std::optional<std::vector<OpenInput>> inputs = openInputs(files);
    if (!inputs)
        return std::nullopt;

    // Fits when the regular files and what the pipes give, read up to what
    // is left, come within the budget.
    qint64 left = sizes.budget / inMemoryFactor;
    for (const OpenInput &input : *inputs)
        left -= input.size;
    ReadAhead read(files.size());
    bool fits = left >= 0;
    for (qsizetype at = 0; fits && at < files.size(); ++at) {
        OpenInput &input = (*inputs)[size_t(at)];
        if (input.regular)
            continue;
        read[size_t(at)].emplace();
        fits = readUpTo(input, left, *read[size_t(at)], inputSubjectName(files[at]));
        left -= read[size_t(at)]->size();
    }
    // Sort holds files it can read again in its compact form, whatever
    // their size: the text in memory would take twice as much.
    const bool allRegular =
        std::all_of(inputs->begin(), inputs->end(), [](const OpenInput &input) { return input.regular; });
    if (fits && !(sorts && allRegular)) {
        readAhead = std::move(read);
        return std::nullopt;
    }

    qint64 inputBytes = 0;
    std::vector<InputInTurn> sources;
    for (qsizetype at = 0; at < files.size(); ++at) {
        OpenInput &input = (*inputs)[size_t(at)];
        if (!input.regular) {
            QByteArray readSoFar = read[size_t(at)] ? std::move(*read[size_t(at)]) : QByteArray();
            copyIntoSpillFile(input, readSoFar, sizes, inputSubjectName(files[at]));
        }
        inputBytes += input.size;
        const QString shown = inputSubjectName(files[at]);
        if (input.copy)
            sources.push_back({{input.copy->handle(), shown, request.encoding, 0}, input.file});
        else
            sources.push_back({{input.handle, shown, request.encoding, input.start}, input.file});
    }

    // Blocks of about the same size come one after another: their room is
    // kept for the next, not handed back to the system and cleared again.
    keepRoomForTheNextBlock();

    // Read as UTF-8 by the rules until an input proves not to be; then that
    // one is read by the rule for such bytes from the start, and all again
    // after it.
    std::vector<std::optional<NotUtf8>> notUtf8s(sources.size());
    std::optional<SortedRuns> sorted;
    std::optional<FirstOccurrences> kept;
    std::optional<InputsInTurn> blocks;
    for (;;) {
        try {
            blocks.emplace(sources, sizes.blockBytes(), inputBytes > 4 * qint64(sizes.blockBytes()));
            if (sorts)
                sorted = sortRuns(*blocks, inputBytes, sizes);
            else
                kept = spillFirstOccurrences(*blocks, inputBytes, sizes);
            break;
        } catch (const NotUtf8 &notUtf8) {
            InputSource &source = sources[size_t(notUtf8.source)].source;
            if (notUtf8.reading == NotUtf8Reading::BytesKept)
                source.keepsBytes = true;
            else
                source.encoding = TextEncoding::Windows1252;
            notUtf8s[size_t(notUtf8.source)] = notUtf8;
        }
    }
    for (size_t at = 0; at < sources.size(); ++at) {
        if (const std::optional<NotUtf8> &notUtf8 = notUtf8s[at]; notUtf8 && !request.quiet)
            printProblem(request.tool->shortName, notUtf8Notice(sources[at].source.shown, notUtf8->at, notUtf8->reading));
    }

    OutputForm form;
    form.lineBreaks = request.lineBreaks.value_or(firstBreakStyle(sources).value_or(LineBreakStyle::Lf));
    if (inPlace) {
        form.encoding = blocks->firstEncoding();
        form.signature = blocks->firstSigned();
    }
    TextOutput out(form, output);
    if (sorts)
        writeSortedRuns(std::move(*sorted), sizes, out);
    else
        writeFirstOccurrences(std::move(*kept), sizes, out);
    out.finish();
    return 0;
}

} // namespace lexiweave
