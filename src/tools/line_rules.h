#pragma once

#include "common/error_report.h"
#include "tools/tool_run.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

inline constexpr QStringView crlf = u"\r\n";

// Where the first CR LF at or after `from` starts, or -1.
qsizetype nextCrlf(QStringView text, qsizetype from);

// At least the number of lines `text` has when cut at every CR LF: enough
// room for them all at once, found by a fast count.
qsizetype lineCountBound(QStringView text);

// The text cut at every CR LF; a lone CR or LF stays inside its line.
// The views point into `text`, which must outlive them.
QList<QStringView> splitLines(QStringView text);

// The input box's text and its lines, which point into that text: kept together.
struct InputLines
{
    QString text;
    QList<QStringView> lines;
};

// The numbered step that reads the input box and cuts it into lines. With
// `resultsExtraPerLine`, it also makes room in the results for the input's
// size, that many code units per line and one CR LF, so that a result no
// larger is written without a copy as it grows.
void readInputLines(ToolRun &run, int line, InputLines &input,
                    std::optional<qsizetype> resultsExtraPerLine = std::nullopt);

// The numbered step that asks with the one-line prompt; the answer as typed,
// the empty text after Cancel (or when the step failed).
QString askOneLine(ToolRun &run, int line, const QString &text, const QString &title);

// Line numbers of the three numbered places of one Results append: the
// empty-box test, the write into the empty box, the write after a CR LF.
struct AppendLines
{
    int test;
    int firstWrite;
    int laterWrite;
};

// Results append rule: into an empty box the piece replaces it (so empty
// pieces vanish while the box is empty); otherwise CR LF and the piece follow.
// A piece made of several parts is written part by part, never built first.
void appendPiece(Procedure &procedure, QString &results, std::initializer_list<QStringView> parts,
                 AppendLines lines);
inline void appendPiece(Procedure &procedure, QString &results, QStringView piece, AppendLines lines)
{
    appendPiece(procedure, results, {piece}, lines);
}
