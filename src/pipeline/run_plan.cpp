#include "pipeline/run_plan.h"

#include "textio/line_block_reader.h"
#include "textio/standard_streams.h"
#include "textio/streamed_input.h"

#include <sys/stat.h>

namespace lexiweave {

namespace {

// True when `second` is a pipe, socket or device that one of `files` names too.
bool namedForBoth(const QStringList &files, const QString &second)
{
    struct stat shared;
    if (!inputStatus(second, shared) || S_ISREG(shared.st_mode))
        return false;
    for (const QString &file : files) {
        struct stat named;
        if (inputStatus(file, named) && named.st_dev == shared.st_dev && named.st_ino == shared.st_ino)
            return true;
    }
    return false;
}

// A text with a line break in it is found across lines: such an answer
// needs the whole text.
bool answerSpansLines(const RunRequest &request)
{
    const QString answer = request.answers.value(request.tool->traits.answerFoundAcrossLines.toString());
    return answer.contains(u'\r') || answer.contains(u'\n');
}

} // namespace

RunPlan planOf(const RunRequest &request)
{
    if (request.inPlace)
        return RunPlan::EachFileInPlace;
    const ToolTraits &traits = request.tool->traits;
    const bool streams = !request.exact && !request.encoding && streamBlockBytes() != 0;
    if (streams && traits.blocks != BlockJoining::WholeText && !readsWhereItWrites(request.inputFiles)
        && !answerSpansLines(request))
        return RunPlan::Blocks;
    if (streams && traits.twoTexts != SecondTextWalk::None && request.secondTextFile
        && !readsWhereItWrites(request.inputFiles + QStringList{*request.secondTextFile})
        && !namedForBoth(request.inputFiles, *request.secondTextFile))
        return RunPlan::TwoStreams;
    return RunPlan::WholeText;
}

bool maySpill(const RunRequest &request)
{
    return !request.exact && request.tool->traits.beyondMemory != BeyondMemory::HeldWhole;
}

} // namespace lexiweave
