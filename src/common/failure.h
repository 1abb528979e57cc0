#pragma once

#include <QString>

#include <exception>

// A step that cannot be carried out throws this; the error report of the
// procedure running the step shows the description unchanged.
class Failure : public std::exception
{
public:
    explicit Failure(QString description) : m_description(std::move(description)) {}
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return "Lexiweave failure"; }

private:
    QString m_description;
};
