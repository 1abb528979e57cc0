/*
 * Runs a tool request inside the test process and gathers what it leaves into one comparable
 * value. Both entry points take their own copy of the request, set the block size in the
 * environment and pass the run to traceOf, which hooks a report recorder into the request,
 * captures standard error around the run and then reads the output file. The environment and
 * standard error belong to the whole process, so two runs must not overlap.
 */
#include "support/run_traces.h"

#include "pipeline/block_runner.h"
#include "pipeline/tool_runner.h"

#include <QFile>

#include <cstdio>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>

namespace lexiweave {

namespace {

// Runs `run` with standard error going to a file in memory; returns what it wrote there.
QByteArray standardErrorOf(const std::function<void()> &run)
{
    // The descriptor itself is swapped, not a stream object, so writes to standard error are
    // caught whichever library makes them. saved keeps the real one to put back.
    const int capture = ::memfd_create("standard error", MFD_CLOEXEC);
    const int saved = ::dup(STDERR_FILENO);
    if (capture < 0 || saved < 0)
        qFatal("cannot capture standard error");
    std::fflush(stderr);
    ::dup2(capture, STDERR_FILENO);
    run();
    // Flushed before the swap back, or text still buffered would go to the real standard error and
    // be missing here.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QByteArray errors(qsizetype(::lseek(capture, 0, SEEK_END)), Qt::Uninitialized);
    if (::pread(capture, errors.data(), size_t(errors.size()), 0) != errors.size())
        errors = "(standard error could not be read back)";
    ::close(capture);
    return errors;
}

// The run's reports kept in its trace, each in a line of its own.
class TracedReports : public RunReports
{
public:
    explicit TracedReports(RunTrace &trace) : m_trace(trace) {}

    void readingNotice(const ReadingNotice &notice) override
    {
        m_trace.notices.append(QStringLiteral("%1: byte %2, %3")
                                   .arg(notice.subject)
                                   .arg(notice.notUtf8At)
                                   .arg(notice.reading == NotUtf8Reading::BytesKept ? QStringLiteral("kept bytes")
                                                                                    : QStringLiteral("Windows-1252")));
    }
    void errorReport(const ErrorReport &report, const QString &subject) override
    {
        m_trace.reports.append(QStringLiteral("%1: report at line %2 of %3: %4")
                                   .arg(subject)
                                   .arg(report.line)
                                   .arg(report.procedurePath, report.description));
    }
    void refusal(const QString &message, const QString &subject) override
    {
        m_trace.reports.append(QStringLiteral("%1: refused: %2").arg(subject, message));
    }
    void failure(const Failure &failure) override
    {
        const auto *file = dynamic_cast<const FileFailure *>(&failure);
        m_trace.reports.append(QStringLiteral("failed: ") + (file ? file->fileProblem() : failure.description()));
    }
    void outOfMemory(const QString &subject) override
    {
        m_trace.reports.append(QStringLiteral("%1: out of memory").arg(subject));
    }
    void notReplaceable(const QString &shownName) override
    {
        m_trace.reports.append(QStringLiteral("%1: not replaceable").arg(shownName));
    }
    void outputNotice(const OutputNotice &notice) override
    {
        m_trace.reports.append(QStringLiteral("%1: %2 lone surrogates").arg(notice.subject).arg(notice.loneSurrogates));
    }

private:
    RunTrace &m_trace;
};

RunTrace traceOf(RunRequest &request, const std::function<int()> &run, const QString &outputFile)
{
    QFile::remove(outputFile);
    RunTrace trace;
    TracedReports reports(trace);
    // This points at a local object, so the request must not be run again once traceOf has
    // returned; both callers pass a copy of their own.
    request.reports = &reports;
    trace.errors = standardErrorOf([&] { trace.status = run(); });
    QFile output(outputFile);
    // A file that does not open leaves output unset, while an empty file gives empty bytes: the
    // two compare as different.
    if (output.open(QIODevice::ReadOnly))
        trace.output = output.readAll();
    return trace;
}

} // namespace

RunTrace runOnTheWholeText(RunRequest request, const QString &outputFile)
{
    request.outputFile = outputFile;
    qputenv("LEXIWEAVE_CLI_BLOCK_BYTES", "0");
    return traceOf(request, [&] { return runTool(request); }, outputFile);
}

RunTrace runInBlocksOf(qsizetype blockBytes, RunRequest request, const QString &outputFile)
{
    request.outputFile = outputFile;
    qputenv("LEXIWEAVE_CLI_BLOCK_BYTES", QByteArray::number(blockBytes));
    return traceOf(request, [&] { return runInBlocks(request, outputFile); }, outputFile);
}

QString describedTrace(const RunTrace &trace)
{
    // Bytes other than letters, digits, -._~ and the four listed characters become percent codes.
    // "ab\n" shows as ab%0A, and a file holding the text (none) as %28none%29, which tells it from
    // a missing file.
    const QString output = trace.output ? QString::fromUtf8(trace.output->toPercentEncoding(" <>|")) : QStringLiteral("(none)");
    // The texts go in with one arg call: in a later call of its own, a comma's %2C in the output
    // could be taken for the place mark %2.
    return QStringLiteral("status %1, output %2, errors \"%3\", notices \"%4\", reports \"%5\"")
        .arg(trace.status)
        .arg(output, QString::fromUtf8(trace.errors).trimmed(), trace.notices.join(u'|'), trace.reports.join(u'|'));
}

} // namespace lexiweave
