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

QString Procedure::describeCurrentFailure()
{
    try {
        throw;
    } catch (const Failure &failure) {
        return failure.description();
    } catch (const std::bad_alloc &) {
        return outOfMemoryDescription.toString();
    } catch (const std::exception &exception) {
        return QString::fromLocal8Bit(exception.what());
    } catch (...) {
        return QStringLiteral("Unexpected failure");
    }
}

void Procedure::report(const QString &description)
{
    m_display(ErrorReport{m_path, m_line, description});
}
