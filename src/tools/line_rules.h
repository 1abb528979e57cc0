#pragma once

#include "common/error_report.h"
#include "tools/text_search.h"
#include "tools/tool_run.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <iterator>
#include <optional>

namespace lexiweave {

inline constexpr QStringView crlf = u"\r\n";

// Where the first CR LF at or after `from` starts, or -1.
qsizetype nextCrlf(QStringView text, qsizetype from);

// The same for searches of one text that mostly go on from where the last
// one ended (UnitSearch).
class CrlfSearch
{
public:
    CrlfSearch() = default; // in no text
    explicit CrlfSearch(QStringView text) : m_text(text), m_crs(text, u'\r') {}
    qsizetype next(qsizetype from);

private:
    QStringView m_text;
    UnitSearch m_crs;
};

// The lines of a text, cut at every CR LF as they are walked; a lone CR or
// LF stays inside its line. A tool that takes its lines in order reads the
// text once, while it works on it, and needs no list of them. The views
// point into the text, which must outlive them.
class TextLines
{
public:
    TextLines() = default; // no lines at all
    explicit TextLines(QStringView text) : m_text(text), m_hasLines(true) {}

    class Iterator
    {
    public:
        Iterator() = default; // past the last line
        explicit Iterator(QStringView text) : m_text(text), m_search(text) { cut(0); }
        QStringView operator*() const { return m_text.sliced(m_start, m_end - m_start); }
        Iterator &operator++()
        {
            if (m_end == m_text.size())
                m_start = -1;
            else
                cut(m_end + crlf.size());
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return m_start < 0; }

    private:
        void cut(qsizetype start)
        {
            m_start = start;
            const qsizetype at = m_search.next(start);
            m_end = at < 0 ? m_text.size() : at;
        }

        QStringView m_text;
        CrlfSearch m_search;
        qsizetype m_start = -1; // -1 past the last line
        qsizetype m_end = 0;
    };

    Iterator begin() const { return m_hasLines ? Iterator(m_text) : Iterator(); }
    std::default_sentinel_t end() const { return {}; }

private:
    QStringView m_text;
    bool m_hasLines = false;
};

// How many lines `text` has when cut at every CR LF: one more than its CR LFs.
qsizetype lineCount(QStringView text);

// The input box's text as a numbered step read it. After a failed read
// there are no lines to walk, not even the one line of an empty text.
struct InputText
{
    QString text;
    bool read = false;

    TextLines lines() const { return read ? TextLines(text) : TextLines(); }
};

// The room the results take beside the input's size: `extraPerLine` code
// units per line at most and one CR LF. When `writtenPerLine` is set, the
// results are about as large as the input and that many units a line (at
// least so, or as a rule): that part is mapped at once (reserveWrittenRoom).
struct ResultsRoom
{
    qsizetype extraPerLine = 0;
    std::optional<qsizetype> writtenPerLine;
};

// The numbered step that reads the input box. With `resultsRoom`, it also
// makes that room in the results, so that a result no larger is written
// without a copy as it grows.
InputText readInputText(ToolRun &run, int line, std::optional<ResultsRoom> resultsRoom = std::nullopt);

// The numbered step that asks one question; the answer as given, the empty
// text after Cancel (or when the step failed).
QString askOneLine(ToolRun &run, int line, const Question &question);

// Line numbers of the three numbered places of one Results append: the
// empty-box test, the write into the empty box, the write after a CR LF.
struct AppendLines
{
    int test;
    int firstWrite;
    int laterWrite;
};

// The Results box as a tool fills it. The window keeps its whole text; the
// command line hands on what was written as it is made (handOn), or runs a
// tool on a piece of a text after results of the pieces before it
// (`holdsEarlierResults`), and the box then still counts as holding them,
// as the window's would.
class ResultsBox
{
public:
    explicit ResultsBox(QString &text, bool holdsEarlierResults = false)
        : m_text(text), m_handedOn(holdsEarlierResults)
    {
    }

    bool isEmpty() const { return !m_handedOn && m_text.isEmpty(); }
    // What was written since the last hand-on.
    QString &text() { return m_text; }
    // Gives what was written since the last call to `write`, then forgets it
    // (keeping its room for what comes next).
    template<typename Write>
    void handOn(Write &&write)
    {
        if (m_text.isEmpty())
            return;
        m_handedOn = true;
        write(QStringView(m_text));
        m_text.resize(0);
    }

private:
    QString &m_text;
    bool m_handedOn;
};

// Appends `joint` and the parts, none of which lies in `text`, growing it
// once: parts are pieces of short lines, and each append has checks of its
// own. Appended, not assigned, so that room made beforehand is kept.
void appendJoined(QString &text, QStringView joint, std::initializer_list<QStringView> parts);

// Results append rule: into an empty box the piece replaces it (so empty
// pieces vanish while the box is empty); otherwise CR LF and the piece follow.
// A piece made of several parts is written part by part, never built first.
// True when it was written.
bool appendPiece(Procedure &procedure, ResultsBox &results, std::initializer_list<QStringView> parts,
                 AppendLines lines);
// The same into a run's results, counted among its pieces; the box holds
// the results before its input too (`run.soFar`).
inline void appendPiece(ToolRun &run, std::initializer_list<QStringView> parts, AppendLines lines)
{
    ResultsBox box(run.results, run.soFar.hasResults);
    if (appendPiece(run.procedure, box, parts, lines))
        ++run.pieces;
}
inline void appendPiece(ToolRun &run, QStringView piece, AppendLines lines)
{
    appendPiece(run, {piece}, lines);
}

} // namespace lexiweave
