#include "tools/counting_tools.h"

#include "common/failure.h"
#include "common/parallel_parts.h"
#include "common/side_thread.h"
#include "tools/csv_records.h"
#include "tools/letter_case.h"
#include "tools/line_rules.h"
#include "tools/tool_options.h"
#include "tools/number_conversion.h"
#include "tools/text_search.h"

#include <array>
#include <numeric>
#include <vector>

namespace lexiweave {

// What the passes that replace n spaces by one, for n = 2 to 10 in this
// order, leave of a run of spaces. Each pass takes the run's occurrences
// without overlap and keeps the shorter remainder, so a run is not always
// reduced to one space (3 spaces leave 2).
static constexpr qint64 collapseRun(qint64 run)
{
    for (qint64 n = 2; n <= 10; ++n)
        run = run / n + run % n;
    return run;
}

// Most runs are short: their outcomes are looked up, not divided out.
static qint64 spacesLeftAfterPasses(qint64 run)
{
    static constexpr auto shortRuns = [] {
        std::array<qint8, 64> left{};
        for (qint64 run = 0; run < qint64(left.size()); ++run)
            left[run] = qint8(collapseRun(run));
        return left;
    }();
    return run < qint64(shortRuns.size()) ? shortRuns[run] : collapseRun(run);
}

// Words are the pieces between single spaces once the runs of spaces are
// collapsed, every line feed stands for one more space and carriage
// returns are gone: one more than the spaces left. Runs are separated by
// any other character, a carriage return included, so each run collapses
// on its own.
static qint64 countWords(QStringView text)
{
    qint64 spaces = 0;
    qint64 run = 0;
    for (QChar c : text) {
        if (c == u' ') {
            ++run;
            continue;
        }
        spaces += spacesLeftAfterPasses(run);
        run = 0;
        if (c == u'\n')
            ++spaces;
    }
    spaces += spacesLeftAfterPasses(run);
    return spaces + 1;
}

// Unicode characters other than carriage return and line feed; a surrogate
// pair counts once.
static qint64 countCharacters(QStringView text)
{
    qint64 characters = 0;
    for (auto at = text.begin(); at != text.end(); ++at) {
        if (*at == u'\r' || *at == u'\n')
            continue;
        if (at->isHighSurrogate() && at + 1 != text.end() && (at + 1)->isLowSurrogate())
            ++at;
        ++characters;
    }
    return characters;
}

QString countsText(const TextCounts &counts)
{
    return QStringLiteral("Number Of Characters : %1\r\nNumber Of Words : %2\r\nNumber Of Lines : %3")
        .arg(QString::number(counts.characters), QString::number(counts.words), QString::number(counts.lines));
}

// A run of spaces or a surrogate pair never spans the CR LF between the two
// texts, and that CR LF is one line break and one word separator more.
TextCounts joinedCounts(const TextCounts &first, const TextCounts &second)
{
    return {first.characters + second.characters, first.words + second.words, first.lines + second.lines};
}

// A count of a text that is the sum of its parts' counts when the text is
// cut at CR LFs, each part without its CR LF (joinedCounts): a large text is
// counted in parts side by side, one a thread, as one core reads memory more
// slowly than several.
static qint64 countedInParts(QStringView text, qint64 (*count)(QStringView))
{
    // Each cut at a CR LF, which neither part holds.
    const std::vector<qint64> bounds = partBounds(text.size(), [&](qint64 near) {
        const qsizetype at = nextCrlf(text, near);
        return at < 0 ? text.size() : at;
    });
    std::vector<QStringView> parts;
    for (std::size_t part = 0; part + 1 < bounds.size(); ++part) {
        const qsizetype start = part == 0 ? 0 : bounds[part] + crlf.size();
        parts.push_back(text.sliced(start, bounds[part + 1] - start));
    }
    std::vector<qint64> counts(parts.size());
    runAtOnce(parts.size(), [&](std::size_t part) { counts[part] = count(parts[part]); });
    return std::accumulate(counts.begin(), counts.end(), qint64(0));
}

void countCharactersWordsLines(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    QString text;
    procedure.step(206, [&] { text = run.host.inputText(); });
    TextCounts counts;
    procedure.step(208, [&] { counts.words = countedInParts(text, countWords); });
    procedure.step(214, [&] {
        counts.characters = countedInParts(text, countCharacters);
        counts.lines = lineCount(text);
        TextCounts &before = carriedState<TextCounts>(run);
        before = joinedCounts(before, counts);
        run.results = countsText(before);
    });
}

// The last column of a line that a walk to the column at `position`
// reached: where it lies in the text, and whether a delimiter ends it.
struct ReachedColumn
{
    qint32 column;
    qsizetype start;
    qsizetype end;
    bool closed;
};

// Walks the columns of the line [lineStart, lineEnd) of the text that
// `delimiters` searches, cut at every occurrence of the delimiter, up to the
// one at `position`; the line's first `passed` columns lie before it. One
// search serves every line.
static ReachedColumn walkColumns(qsizetype lineStart, qsizetype lineEnd, TextSearch::InText &delimiters,
                                 qsizetype delimiterSize, qint32 passed, qint32 position)
{
    qsizetype start = lineStart;
    for (qint32 column = passed;; ++column) {
        qsizetype found = delimiters.indexFrom(start);
        // One that ends past the line is not in it, nor is any after it.
        if (found >= 0 && found + delimiterSize > lineEnd)
            found = -1;
        if (column == position || found < 0)
            return {column, start, found < 0 ? lineEnd : found, found >= 0};
        start = found + delimiterSize;
    }
}

static Failure missingColumn(qsizetype lineNumber, qint32 position)
{
    return Failure(QStringLiteral("Subscript out of range: line %1 has no column at position %2")
                       .arg(QString::number(lineNumber), QString::number(position)),
                   QStringLiteral("line %1 has no column %2 (columns count from 0)")
                       .arg(QString::number(lineNumber), QString::number(position)));
}

namespace {

// Where the column tool stopped inside a line, when a front end cuts a long
// line into pieces: the input goes on with that line.
struct LineInProgress
{
    bool goesOn = false;      // the input begins inside the last line of the text before
    qint32 columnsPassed = 0; // that line's delimiters before the input
    bool valueOut = false;    // that line's value is out; the rest of it is passed over
};

} // namespace

namespace {

// The values of one part of a large text's lines, walked on a thread of its
// own: joined by CR LF, with where the first that is not empty starts in
// that join, and whether a line without the column ended the walk.
struct ColumnPart
{
    QString joined;
    qsizetype values = 0;
    qsizetype firstFilled = -1;
    qsizetype lines = 0; // the one without the column included
    bool missing = false;
};

} // namespace

static ColumnPart extractColumnPart(QStringView text, QStringView part, const TextSearch &search, qint32 position)
{
    ColumnPart walked;
    TextSearch::InText delimiters(search, text);
    for (QStringView line : TextLines(part)) {
        const qsizetype lineStart = line.utf16() - text.utf16();
        ++walked.lines;
        const ReachedColumn reached =
            walkColumns(lineStart, lineStart + line.size(), delimiters, search.patternSize(), 0, position);
        if (reached.column != position) {
            walked.missing = true;
            break;
        }
        if (walked.values++ > 0)
            walked.joined += crlf;
        if (walked.firstFilled < 0 && reached.end > reached.start)
            walked.firstFilled = walked.joined.size();
        walked.joined += text.sliced(reached.start, reached.end - reached.start);
    }
    return walked;
}

// A large text held whole (no line cut before or inside it) is walked in
// parts side by side, cut at CR LFs, which neither part holds. The values
// go into the results as appendPiece puts them one by one: while the box is
// empty an empty value writes nothing and the first other one no CR LF
// before it; a line without the column ends the walk, reported once, after
// the values before it.
static bool extractedInParts(ToolRun &run, QStringView text, const TextSearch &search, qint32 position)
{
    if (run.soFar.inputEndsInsideALine() || carriedState<LineInProgress>(run).goesOn)
        return false;
    const std::vector<qint64> bounds = partBounds(text.size(), [&](qint64 near) {
        const qsizetype at = nextCrlf(text, near);
        return at < 0 ? text.size() : at;
    });
    if (bounds.size() == 2)
        return false;
    std::vector<ColumnPart> parts(bounds.size() - 1);
    std::vector<QStringView> pieces;
    qsizetype lineNumber = run.soFar.lines;
    bool missing = false;
    if (!run.procedure.step(222, [&] {
            runAtOnce(parts.size(), [&](std::size_t part) {
                const qsizetype start = part == 0 ? 0 : bounds[part] + crlf.size();
                parts[part] = extractColumnPart(text, text.sliced(start, bounds[part + 1] - start), search, position);
            });
            bool empty = ResultsBox(run.results, run.soFar.hasResults).isEmpty();
            for (const ColumnPart &part : parts) {
                if (empty && part.firstFilled >= 0) {
                    pieces.push_back(QStringView(part.joined).sliced(part.firstFilled));
                    empty = false;
                } else if (!empty && part.values > 0) {
                    pieces.push_back(crlf);
                    pieces.push_back(part.joined);
                }
                lineNumber += part.lines;
                run.pieces += part.values;
                if ((missing = part.missing))
                    break;
            }
            // Each piece copied into place by a thread of its own.
            QString &results = run.results;
            std::vector<qsizetype> starts{results.size()};
            for (QStringView piece : pieces)
                starts.push_back(starts.back() + piece.size());
            results.resize(starts.back());
            runAtOnce(pieces.size(), [&](std::size_t piece) {
                std::copy(pieces[piece].begin(), pieces[piece].end(), results.begin() + starts[piece]);
            });
        }))
        return true;
    if (missing)
        run.procedure.step(222, [&] { throw missingColumn(lineNumber, position); });
    run.soFar.lines = lineNumber;
    run.soFar.lastLineUnsettled = false;
    return true;
}

// The column at `position` of each line of the input, cut at every
// occurrence of the delimiter.
static void extractPlainColumn(ToolRun &run, const InputText &input, const QString &delimiter, qint32 position)
{
    Procedure &procedure = run.procedure;
    const TextSearch search(delimiter);
    const QStringView text = input.text;
    if (input.read && extractedInParts(run, text, search, position))
        return;
    TextSearch::InText delimiters(search, text);
    qsizetype lineNumber = run.soFar.lines;
    // The input may go on with a line cut before it, and end inside one.
    LineInProgress &inProgress = carriedState<LineInProgress>(run);
    LineInProgress going = std::exchange(inProgress, {});
    const bool endsInsideALine = run.soFar.inputEndsInsideALine();
    for (QStringView line : input.lines()) {
        const qsizetype lineStart = line.utf16() - text.utf16();
        const qsizetype lineEnd = lineStart + line.size();
        const bool cut = endsInsideALine && lineEnd == text.size();
        const LineInProgress before = std::exchange(going, {});
        if (!before.goesOn)
            ++lineNumber;
        if (before.valueOut) {
            inProgress = cut ? before : LineInProgress();
            continue;
        }
        ReachedColumn reached{};
        // A line without the column ends the pass: reported once, the values
        // written so far stay.
        if (!procedure.step(222, [&] {
                reached = walkColumns(lineStart, lineEnd, delimiters, search.patternSize(), before.columnsPassed,
                                      position);
                if (reached.column != position && !cut)
                    throw missingColumn(lineNumber, position);
            }))
            break;
        if (cut && !(reached.column == position && reached.closed)) {
            // Not settled yet: the value's text so far, or the end where a
            // delimiter may begin, waits for the rest of the line.
            const qsizetype keptFrom = reached.column == position
                ? reached.start
                : qMax(reached.start, lineEnd - qMax(search.patternSize() - 1, qsizetype(0)));
            run.soFar.unitsLeft = text.size() - keptFrom;
            inProgress = {true, reached.column, false};
            break;
        }
        appendPiece(run, text.sliced(reached.start, reached.end - reached.start), {222, 222, 222});
        if (cut)
            inProgress = {true, reached.column, true};
    }
    run.soFar.lines = lineNumber;
    run.soFar.lastLineUnsettled = inProgress.goesOn;
}

// The same with the lines read as CSV records: each record's field at
// `position`, as a one-column CSV.
static void extractCsvColumn(ToolRun &run, const InputText &input, const QString &delimiter, qint32 position)
{
    if (!input.read)
        return;
    readCsvRecords(run, input.text, delimiter, position, [&](const CsvRecord &record) {
        if (!run.procedure.step(222, [&] {
                if (!record.hasField)
                    throw missingColumn(record.firstLine, position);
            }))
            return false;
        appendPiece(run, csvField(record.field, delimiter), {222, 222, 222});
        return true;
    });
}

void extractDelimitedColumn(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    const QString delimiter =
        askOneLine(run, 218,
                   {delimiterOption.name, QStringLiteral("Extract a specific column of this text from each line:"),
                    QStringLiteral("Extract text")});
    // A failed conversion is reported and leaves the first column.
    qint32 position = 0;
    procedure.step(220, [&] {
        position = convertToWholeNumber(run.host.answer(
            {columnOption.name,
             QStringLiteral("Extract a specific column of this text from each line (Insert position, numbers only):"),
             QStringLiteral("Column number.")}));
    });
    const InputText input = readInputText(run, 222, ResultsRoom{});
    if (run.host.hasOption(csvOption.name))
        extractCsvColumn(run, input, delimiter, position);
    else
        extractPlainColumn(run, input, delimiter, position);
}

void convertLetterCase(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    const QString answer =
        askOneLine(run, 226,
                   {toOption.name, QStringLiteral("Change text letter case (Type UPPER or LOWER):"), QStringLiteral("Letter Case.")});
    // Letters map to letters: the results have the input's lines, one piece each.
    const auto convert = [&](QString (*mapping)(QStringView)) {
        const QString text = run.host.inputText();
        run.results = mapping(text);
        run.pieces = lineCount(text);
    };
    if (procedure.test(228, [&] { return answer == u"UPPER"; }))
        procedure.step(230, [&] { convert(upperCase); });
    else if (procedure.test(232, [&] { return answer == u"LOWER"; }))
        procedure.step(234, [&] { convert(lowerCase); });
}

QString countsOfNoText()
{
    return countsText(TextCounts());
}

} // namespace lexiweave
