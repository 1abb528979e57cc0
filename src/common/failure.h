#pragma once

#include <QString>

#include <exception>

namespace lexiweave {

// A step that cannot be carried out throws this; the error report of the
// procedure running the step shows the description unchanged. The plain
// description says the same in words a user of the command line can act on,
// where the description keeps the window's wording.
class Failure : public std::exception
{
public:
    explicit Failure(QString description, QString plainDescription = QString())
        : m_description(std::move(description)), m_plainDescription(std::move(plainDescription))
    {
    }
    const QString &description() const { return m_description; }
    // Empty where the description says it plainly enough.
    const QString &plainDescription() const { return m_plainDescription; }
    const char *what() const noexcept override { return "Lexiweave failure"; }

private:
    QString m_description;
    QString m_plainDescription;
};

// A file that cannot be opened, read or written. The command line says
// "NAME: REASON", the system's reason after the name, as cat does; the
// description may keep the window's wording.
class FileFailure : public Failure
{
public:
    FileFailure(const QString &shownName, const QString &reason, QString description = QString())
        : Failure(description.isEmpty() ? shownName + QStringLiteral(": ") + reason : std::move(description)),
          m_fileProblem(shownName + QStringLiteral(": ") + reason)
    {
    }
    const QString &fileProblem() const { return m_fileProblem; }

private:
    QString m_fileProblem;
};

} // namespace lexiweave
