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
// Writes a failure of the tool's run as one line: "lexiweave-cli: FILE:
// REASON" for a file, else as printProblem does, lower case after the
// colon as GNU's tools write.
void printFailure(QStringView toolShortName, const Failure &failure);
// Writes "lexiweave-cli: FILE: REASON" as one line.
void printFileProblem(const QString &shownName, const QString &reason);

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
        printFailure(toolShortName, failure);
    } catch (const std::bad_alloc &) {
        printProblem(toolShortName, outOfMemoryText);
    }
    return false;
}

} // namespace lexiweave
