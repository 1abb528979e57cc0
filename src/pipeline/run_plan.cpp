/*
 * Picks how a run goes by testing the plans in a fixed order, the first that fits winning and the
 * whole text being what is left.
 */
#include "pipeline/run_plan.h"

#include "textio/line_block_reader.h"
#include "textio/input_source.h"

namespace lexiweave {

namespace {

// A text with a line break in it is found across lines: such an answer
// needs the whole text.
bool answerSpansLines(const RunRequest &request)
{
    // An option not given yields an empty answer, which holds no break and so doesn't rule out
    // blocks.
    const QString answer = request.answers.value(request.tool->traits.answerFoundAcrossLines.toString());
    return answer.contains(u'\r') || answer.contains(u'\n');
}

} // namespace

RunPlan planOf(const RunRequest &request)
{
    // Tested first, so in-place replacement wins whatever the tool's traits allow.
    if (request.inPlace)
        return RunPlan::EachFileInPlace;
    const ToolTraits &traits = request.tool->traits;
    const bool streams = !request.exact && !request.encoding && streamBlockBytes() != 0;
    if (streams && traits.blocks != BlockJoining::WholeText && !readsWhereItWrites(request.inputs)
        && !answerSpansLines(request))
        return RunPlan::Blocks;
    // `secondText` is tested before it is dereferenced further on; without one the run falls
    // through to the whole text.
    if (streams && traits.twoTexts != SecondTextWalk::None && request.secondText
        && !readsWhereItWrites(request.inputs) && !readsWhereItWrites({*request.secondText})
        && !namedForBoth(request.inputs, *request.secondText))
        return RunPlan::TwoStreams;
    return RunPlan::WholeText;
}

bool maySpill(const RunRequest &request)
{
    // Doesn't consult planOf(), so true alone doesn't mean that the run takes the whole text.
    return !request.exact && request.tool->traits.beyondMemory != BeyondMemory::HeldWhole;
}

} // namespace lexiweave
