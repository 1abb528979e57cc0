#pragma once

#include "pipeline/run_reports.h"
#include "tools/tool_catalogue.h"

namespace lexiweave {

// How the command line tells what a run has to say: one line each on
// standard error, "lexiweave-cli: TOOL: …", or "lexiweave-cli: FILE: REASON"
// for a file that cannot be read or written, as GNU's tools write.
class StandardErrorReports : public RunReports
{
public:
    struct Wording
    {
        bool exact = false; // error reports as the window words them
        bool debug = false; // plain words, then the procedure and step
        bool quiet = false; // nothing of inputs read by the rule for bytes that are not UTF-8
    };

    StandardErrorReports(const CatalogueEntry &tool, Wording wording) : m_tool(tool), m_wording(wording) {}

    void readingNotice(const ReadingNotice &notice) override;
    void errorReport(const ErrorReport &report, const QString &subject) override;
    void refusal(const QString &message, const QString &subject) override;
    void failure(const Failure &failure) override;
    void outOfMemory(const QString &subject) override;
    void notReplaceable(const QString &shownName) override;
    void outputNotice(const OutputNotice &notice) override;

private:
    void tell(const QString &text, const QString &subject) const;

    const CatalogueEntry &m_tool;
    Wording m_wording;
};

} // namespace lexiweave
