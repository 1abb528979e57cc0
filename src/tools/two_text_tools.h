#pragma once

#include "tools/line_rules.h"
#include "tools/tool_run.h"

namespace lexiweave {

// The tools that ask for a second text in the multi-line dialog.
void compareTextLines(ToolRun &run);
void mergeTextLineByLine(ToolRun &run);

// The rules of both tools a pair of lines at a time, so that the command
// line can run them on texts as it reads them; the window's tools give
// them the lines of their two whole texts. Their steps keep the numbers the
// report has always given them.

// "Compare Text Lines": the positions, counted from 0, at which the two
// texts hold the same line.
class LineComparison
{
public:
    LineComparison(Procedure &procedure, ResultsBox &results) : m_procedure(procedure), m_results(results) {}
    // The lines at the next position of both texts.
    void compare(QStringView first, QStringView second);

private:
    Procedure &m_procedure;
    ResultsBox &m_results;
    qsizetype m_position = 0;
};

// "Merge Text (Line By Line)": the pairs while both texts have lines, then
// each further line of the longer one.
class LineMerge
{
public:
    LineMerge(Procedure &procedure, ResultsBox &results) : m_procedure(procedure), m_results(results) {}
    void pair(QStringView first, QStringView second);
    // A line of the longer text after the end of the shorter one.
    void rest(QStringView line, bool fromFirst);

private:
    Procedure &m_procedure;
    ResultsBox &m_results;
};

} // namespace lexiweave
