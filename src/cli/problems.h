#pragma once

#include "common/failure.h"

#include <QString>
#include <QStringView>

namespace lexiweave {

// What the command line says when memory runs out, wherever that happens.
inline const QString outOfMemoryText = QStringLiteral("out of memory");

// Writes "lexiweave-cli: TEXT" as one line to standard error.
void printNotice(const QString &text);
// Writes "lexiweave-cli: TOOL: TEXT" as one line to standard error.
void printProblem(QStringView toolShortName, const QString &text);
// Writes a failure of the tool's run as one line: "lexiweave-cli: FILE:
// REASON" for a file, else as printProblem does, lower case after the
// colon as GNU's tools write.
void printFailure(QStringView toolShortName, const Failure &failure);
// Writes "lexiweave-cli: FILE: REASON" as one line.
void printFileProblem(const QString &shownName, const QString &reason);

} // namespace lexiweave
