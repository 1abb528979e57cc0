#include "common/error_report.h"

#include "common/build_settings.h"
#include "common/failure.h"

#include <new>

namespace lexiweave {

QString errorReportText(const ErrorReport &report)
{
    return report.description + QStringLiteral("\r\nin ") + report.procedurePath.toString()
        + QStringLiteral(" at line ") + QString::number(report.line)
        + QStringLiteral("\r\rPlease email screenshot of this message to ") + supportAddress();
}

Procedure::Procedure(QStringView path, ReportDisplay display)
    : m_path(path), m_display(std::move(display))
{
}

ErrorReport Procedure::describeCurrentFailure()
{
    ErrorReport failure;
    m_outOfMemory = false;
    try {
        throw;
    } catch (const Failure &thrown) {
        failure.description = thrown.description();
        failure.plainDescription = thrown.plainDescription();
    } catch (const std::bad_alloc &) {
        // The constant's own characters: no memory is asked for here.
        m_outOfMemory = true;
        failure.description = QString::fromRawData(reinterpret_cast<const QChar *>(outOfMemoryDescription.utf16()),
                                                   outOfMemoryDescription.size());
    } catch (const std::exception &exception) {
        failure.description = QString::fromLocal8Bit(exception.what());
    } catch (...) {
        failure.description = QStringLiteral("Unexpected failure");
    }
    return failure;
}

void Procedure::report(ErrorReport failure)
{
    failure.procedurePath = m_path;
    failure.line = m_line;
    try {
        m_display(failure);
    } catch (const std::bad_alloc &) {
        // Too little memory even to show the report: nothing is left to tell
        // it with, and trying again would only fail again.
        m_outOfMemory = true;
    }
    if (m_outOfMemory && m_stopsAtOutOfMemory)
        throw OutOfMemoryStop();
}

} // namespace lexiweave
