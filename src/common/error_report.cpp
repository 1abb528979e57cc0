#include "common/error_report.h"

#include "common/build_settings.h"
#include "common/failure.h"

#include <new>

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
    try {
        throw;
    } catch (const Failure &thrown) {
        failure.description = thrown.description();
        failure.plainDescription = thrown.plainDescription();
    } catch (const std::bad_alloc &) {
        failure.description = outOfMemoryDescription.toString();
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
    m_display(failure);
}
