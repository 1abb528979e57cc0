#pragma once

#include "common/error_report.h"
#include "common/failure.h"
#include "textio/source_reader.h"
#include "textio/text_streams.h"

#include <QString>

#include <new>

namespace lexiweave {

// What a run has to tell the user, handed over as data as it happens, for
// the front end to word and show. `subject` names the FILE a report is
// about when each FILE is replaced by its own result, else it is empty.
class RunReports
{
public:
    virtual ~RunReports() = default;

    // Reading found an input whose bytes are not all UTF-8.
    virtual void readingNotice(const ReadingNotice &notice) = 0;
    // A step of the tool failed, with the window's report of it.
    virtual void errorReport(const ErrorReport &report, const QString &subject) = 0;
    // The tool would not run, with its message.
    virtual void refusal(const QString &message, const QString &subject) = 0;
    // An input, output or temporary file could not be read or written (a
    // FileFailure names it), or the run could not go on for another reason.
    virtual void failure(const Failure &failure) = 0;
    virtual void outOfMemory(const QString &subject) = 0;
    // A FILE to replace that is not a regular file, as messages name it.
    virtual void notReplaceable(const QString &shownName) = 0;
    // Writing an output found what UTF-8 cannot hold.
    virtual void outputNotice(const OutputNotice &notice) = 0;

    // The notices of a reading, and of an output, told here.
    NoticeListener noticeListener()
    {
        return [this](const ReadingNotice &notice) { readingNotice(notice); };
    }
    OutputListener outputListener()
    {
        return [this](const OutputNotice &notice) { outputNotice(notice); };
    }
};

// Runs `body`; false when a file could not be read or written, or memory
// ran out, which is then reported.
template<typename Body>
bool runsWithoutFailure(RunReports &reports, Body &&body)
{
    try {
        body();
        return true;
    } catch (const Failure &failure) {
        reports.failure(failure);
    } catch (const std::bad_alloc &) {
        reports.outOfMemory(QString());
    }
    return false;
}

} // namespace lexiweave
