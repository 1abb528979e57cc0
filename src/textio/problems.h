#pragma once

#include "common/failure.h"

#include <QString>
#include <QStringView>

#include <new>

namespace lexiweave {

// What the command line says when memory runs out, wherever that happens.
inline const QString outOfMemoryText = QStringLiteral("out of memory");

// Writes "lexiweave-cli: TOOL: TEXT" as one line to standard error.
void printProblem(QStringView toolShortName, const QString &text);

// Writes "lexiweave-cli: TEXT" as one line to standard error.
void printNotice(const QString &text);

// Runs `body`; false when a file could not be read or written, or memory
// ran out, which is then told as one line on standard error.
template<typename Body>
bool runsWithoutFailure(QStringView toolShortName, Body &&body)
{
    try {
        body();
        return true;
    } catch (const Failure &failure) {
        printProblem(toolShortName, failure.description());
    } catch (const std::bad_alloc &) {
        printProblem(toolShortName, outOfMemoryText);
    }
    return false;
}

} // namespace lexiweave
