#pragma once

#include "tools/tool_run.h"

#include <QStringView>

#include <functional>

namespace lexiweave {

// The end of one CSV record: the line it began on, and its field at the
// position asked for, when it has one.
struct CsvRecord
{
    qint64 firstLine;
    bool hasField;
    QStringView field;
};

// Reads the records of the run's input `text` (its lines cut at CR LF) as
// RFC 4180 lays them out, with `delimiter` between fields, and as Python's
// csv module reads what strays from it: a field that begins with a double
// quote ends at the next lone one, holding the delimiter, line breaks and
// "" for a quote; what follows its closing quote up to the delimiter is
// taken as it stands, and so is a quote inside a field that does not begin
// with one. Calls `recordEnds` at the end of each record in turn, while it
// returns true. A record, or a quoted field, that goes on past the input
// is carried over to the next piece of the text (TextSoFar), and settled
// at the text's end.
void readCsvRecords(ToolRun &run, QStringView text, const QString &delimiter, qint32 position,
                    const std::function<bool(const CsvRecord &)> &recordEnds);

// The value as the one field of a record, by the same rule: in double
// quotes, its own doubled, when it holds the delimiter, a quote or a line
// break, or is empty (an empty line is no record).
QString csvField(QStringView value, QStringView delimiter);

} // namespace lexiweave
