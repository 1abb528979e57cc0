#include "pipeline/tool_runner.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "pipeline/beyond_memory.h"
#include "pipeline/block_runner.h"
#include "pipeline/filter_host.h"
#include "pipeline/lines_in_memory.h"
#include "pipeline/run_plan.h"
#include "pipeline/two_text_runner.h"
#include "textio/input_source.h"
#include "textio/source_reader.h"
#include "textio/signature.h"
#include "textio/text_streams.h"
#include "tools/run_command.h"

#include <new>

namespace lexiweave {

namespace {

// The inputs as one text in the window's form.
struct WindowInput
{
    QString text;
    std::optional<LineBreakStyle> lineBreaks; // of the first break of them all
    TextEncoding encoding = TextEncoding::Utf8; // of the first input
    bool signature = false; // the first input began with a byte-order mark
};

// Joins the inputs as `cat` would, except that an input without a final
// line break still ends its last line. Without --exact the Unix view is
// mapped to the window's at this edge: a leading byte-order mark is the
// encoding's signature, not text, and a final line break ends the last line
// instead of starting an empty one. Each input is read whole, as one block.
// `readAhead`, when given, holds what pipes among them already gave.
WindowInput readInputs(const RunRequest &request, const std::vector<InputSource> &sources, ReadAhead readAhead = {})
{
    WindowInput joined;
    readAhead.resize(sources.size());
    ReadOptions whole;
    whole.encoding = request.encoding;
    for (std::size_t at = 0; at < sources.size(); ++at) {
        std::optional<SourceReader> input;
        if (std::optional<ReadSoFar> &given = readAhead[at])
            input.emplace(std::move(given->source), whole, std::move(given->bytes));
        else
            input.emplace(sources[at].open(), whole);
        QString text = input->next().value_or(QString());
        if (const std::optional<ReadingNotice> notice = input->takeNotice())
            request.reports->readingNotice(*notice);
        const bool signed_ = !request.exact && takeSignature(text);
        if (at == 0) {
            joined.encoding = input->encoding();
            joined.signature = signed_;
        }
        if (!joined.lineBreaks)
            joined.lineBreaks = input->firstBreak();
        if (joined.text.isEmpty()) {
            joined.text = std::move(text);
            continue;
        }
        if (!joined.text.endsWith(u"\r\n"))
            joined.text.append(u"\r\n");
        joined.text.append(text);
    }
    if (!request.exact && joined.text.endsWith(u"\r\n"))
        joined.text.chop(2);
    return joined;
}

// One run of the tool on `files` as one text, its result to `output`; with
// `inPlace` in the first file's own encoding. A result replaces a FILE only
// when the run succeeded (or --partial asks for what the tool wrote);
// standard output gets what the tool wrote in any case.
int runOn(const RunRequest &request, const std::vector<InputSource> &sources, const QString &output, bool inPlace)
{
    const CatalogueEntry &tool = *request.tool;
    const QString subject = inPlace ? sources.front().shown() : QString();
    try {
        ReadAhead readAhead;
        if (maySpill(request)) {
            if (const std::optional<int> status = runBeyondMemory(request, sources, output, inPlace, readAhead))
                return *status;
        }
        WindowInput input = readInputs(request, sources, std::move(readAhead));
        const QString secondText = request.secondText ? readInputs(request, {*request.secondText}).text : QString();
        OutputForm form;
        form.lineBreaks = request.lineBreaks.value_or(input.lineBreaks.value_or(LineBreakStyle::Lf));
        if (inPlace) {
            form.encoding = input.encoding;
            form.signature = input.signature;
        }
        // Empty input is an ordinary input for a filter.
        if (!request.exact && input.text.isEmpty()) {
            const QString result = emptyInputResult(tool);
            form.finalBreak = !result.isEmpty();
            writeOutputText(result, form, output, request.reports->outputListener());
            return Success;
        }

        // The converter's own routine, in this process: what the window's
        // exchange with the converter program gives, without its files.
        if (!request.exact && tool.traits.inProcess) {
            const QString results = tool.traits.inProcess(std::move(input.text));
            form.finalBreak = !results.isEmpty();
            writeOutputText(results, form, output, request.reports->outputListener());
            return Success;
        }

        // sort and dedupe write their results straight from the text's lines.
        if (!request.exact && tool.traits.beyondMemory != BeyondMemory::HeldWhole) {
            TextOutput out(form, output, request.reports->outputListener());
            writeLinesInMemory(tool.traits.beyondMemory, std::move(input.text), out);
            out.finish();
            return Success;
        }

        FilterHost host(std::move(input.text), request.answers, secondText, *request.reports, subject);
        host.setConverterTimeLimit(request.converterTimeLimit);
        host.setFlags(request.flags);
        const RunOutcome outcome = RunCommand().run(host, &tool);
        host.dropInput();
        // Success is told by the exit status alone; the reports were told as they came.
        if (outcome.kind == RunOutcome::Kind::Refused)
            request.reports->refusal(outcome.message, subject);
        const bool failed = outcome.kind != RunOutcome::Kind::Done;
        const bool toStandardOutput = !inPlace && (output.isEmpty() || output == u"-");
        if (host.hasResults() && (!failed || toStandardOutput || request.partial)) {
            const QString results = host.takeResults();
            form.finalBreak = !request.exact && !results.isEmpty();
            writeOutputText(results, form, output, request.reports->outputListener());
        }
        return failed ? Failed : Success;
    } catch (const Failure &failure) {
        request.reports->failure(failure);
    } catch (const std::bad_alloc &) {
        request.reports->outOfMemory(subject);
    }
    return Failed;
}

// True for a FILE that -i can replace; otherwise says why not.
bool isReplaceable(const RunRequest &request, const InputSource &file)
{
    if (!file.found()) {
        request.reports->failure(FileFailure(file.shown(), systemErrorText(file.lookError())));
        return false;
    }
    if (!file.isRegular()) {
        request.reports->notReplaceable(file.shown());
        return false;
    }
    return true;
}

// A FILE the system would not let us write is refused in its words before
// anything is read.
bool outputRefused(const RunRequest &request, const QString &file)
{
    try {
        checkOutputFile(file);
        return false;
    } catch (const Failure &failure) {
        request.reports->failure(failure);
        return true;
    }
}

} // namespace

int runTool(const RunRequest &request)
{
    const RunPlan plan = planOf(request);
    if (plan != RunPlan::EachFileInPlace && outputRefused(request, request.outputFile))
        return Failed;
    switch (plan) {
    case RunPlan::Blocks:
        return runInBlocks(request, request.outputFile);
    case RunPlan::TwoStreams:
        return runOnTwoStreams(request, request.outputFile);
    case RunPlan::WholeText:
        return runOn(request, request.inputs, request.outputFile, false);
    case RunPlan::EachFileInPlace:
        break;
    }
    // Each file on its own: one that fails stays as it was, and the others go on.
    int status = Success;
    for (const InputSource &file : request.inputs) {
        if (!isReplaceable(request, file) || outputRefused(request, file.argument())
            || runOn(request, {file}, file.argument(), true) != Success)
            status = Failed;
    }
    return status;
}

} // namespace lexiweave
