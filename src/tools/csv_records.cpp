#include "tools/csv_records.h"

#include "tools/line_rules.h"
#include "tools/text_search.h"

#include <optional>

namespace lexiweave {

namespace {

constexpr QChar quote = u'"';

// Where the reading stopped at the end of the text before: what the column
// tool carries from one piece of a text to the next when it reads CSV.
struct CsvInProgress
{
    enum class In { FieldStart, Unquoted, Quoted };

    bool lineGoesOn = false; // the input begins inside the last line of the text before
    bool inRecord = false;   // a record begun before the input goes on in it
    qint64 firstLine = 0;    // the line it began on
    qint32 field = 0;        // its field being read, counted from 0
    In in = In::FieldStart;
    QString value;           // the field at the position, so far
};

class CsvReader
{
public:
    CsvReader(ToolRun &run, QStringView text, const QString &delimiter, qint32 position)
        : m_run(run), m_state(carriedState<CsvInProgress>(run)), m_text(text), m_search(delimiter),
          m_delimiters(m_search, text), m_crlfs(text), m_position(position), m_lines(run.soFar.lines)
    {
    }

    void read(const std::function<bool(const CsvRecord &)> &recordEnds)
    {
        if (!std::exchange(m_state.lineGoesOn, false))
            ++m_lines;
        for (;;) {
            if (!m_state.inRecord)
                beginRecord();
            const std::optional<bool> lineBreakFollows = readFields();
            if (!lineBreakFollows)
                break;
            m_state.inRecord = false;
            const bool hasField = m_position >= 0 && m_state.field >= m_position;
            if (!recordEnds({m_state.firstLine, hasField, m_state.value}) || !*lineBreakFollows)
                break;
            ++m_lines;
        }
        m_run.soFar.lines = m_lines;
        m_run.soFar.lastLineUnsettled = m_state.lineGoesOn;
    }

private:
    using In = CsvInProgress::In;

    void beginRecord()
    {
        m_state.inRecord = true;
        m_state.firstLine = m_lines;
        m_state.field = 0;
        m_state.in = In::FieldStart;
        m_state.value.clear();
    }

    bool wanted() const { return m_state.field == m_position; }
    void take(qsizetype from, qsizetype to)
    {
        if (wanted())
            m_state.value.append(m_text.sliced(from, to - from));
    }

    // The input stops inside the record: the rest comes with the next piece,
    // the units from `keptFrom` on in front of it.
    void stopInside(qsizetype keptFrom)
    {
        m_run.soFar.unitsLeft = m_text.size() - keptFrom;
        m_state.lineGoesOn = true;
        m_at = m_text.size();
    }

    // Reads the record's fields from m_at up to its end, with m_at then past
    // the line break that ends it (true) or at the input's end (false);
    // nothing when the input stops inside it.
    std::optional<bool> readFields()
    {
        const bool cut = m_run.soFar.inputEndsInsideALine();
        for (;;) {
            if (m_state.in == In::FieldStart) {
                if (m_at == m_text.size() && cut) {
                    stopInside(m_at);
                    return std::nullopt;
                }
                const bool quoted = m_at < m_text.size() && m_text[m_at] == quote;
                m_state.in = quoted ? In::Quoted : In::Unquoted;
                m_at += quoted ? 1 : 0;
            }
            if (m_state.in == In::Quoted) {
                if (!readQuoted())
                    return std::nullopt;
                continue;
            }
            qsizetype found = m_delimiters.indexFrom(m_at);
            const qsizetype lineEnd = m_crlfs.next(m_at);
            const qsizetype end = lineEnd < 0 ? m_text.size() : lineEnd;
            if (found >= 0 && found + m_search.patternSize() > end)
                found = -1;
            if (found >= 0) {
                take(m_at, found);
                ++m_state.field;
                m_state.in = In::FieldStart;
                m_at = found + m_search.patternSize();
                continue;
            }
            if (lineEnd < 0 && cut) {
                // A delimiter may begin in the last units.
                const qsizetype keptFrom = qMax(m_at, end - qMax(m_search.patternSize() - 1, qsizetype(0)));
                take(m_at, keptFrom);
                stopInside(keptFrom);
                return std::nullopt;
            }
            take(m_at, end);
            m_at = lineEnd < 0 ? end : end + crlf.size();
            return lineEnd >= 0;
        }
    }

    // The quoted part of a field from m_at: true after its closing quote,
    // false when the input stops inside it.
    bool readQuoted()
    {
        const qsizetype closing = m_text.indexOf(quote, m_at);
        const qsizetype end = closing < 0 ? m_text.size() : closing;
        for (qsizetype lineEnd = m_crlfs.next(m_at); lineEnd >= 0 && lineEnd < end; lineEnd = m_crlfs.next(lineEnd + crlf.size()))
            ++m_lines;
        take(m_at, end);
        if (closing < 0) {
            // Past the text's end nothing closes it: the field ends there.
            if (m_run.soFar.inputEnds == TextSoFar::InputEnd::WithTheText) {
                m_state.in = In::Unquoted;
                m_at = end;
                return true;
            }
            stopInside(end);
            return false;
        }
        if (closing + 1 == m_text.size() && m_run.soFar.inputEndsInsideALine()) {
            // The next piece tells a closing quote from the first of two.
            stopInside(closing);
            return false;
        }
        if (closing + 1 < m_text.size() && m_text[closing + 1] == quote) {
            take(closing, closing + 1);
            m_at = closing + 2;
            return true;
        }
        m_state.in = In::Unquoted;
        m_at = closing + 1;
        return true;
    }

    ToolRun &m_run;
    CsvInProgress &m_state;
    QStringView m_text;
    TextSearch m_search;
    TextSearch::InText m_delimiters;
    CrlfSearch m_crlfs;
    qint32 m_position;
    qint64 m_lines;
    qsizetype m_at = 0;
};

} // namespace

void readCsvRecords(ToolRun &run, QStringView text, const QString &delimiter, qint32 position,
                    const std::function<bool(const CsvRecord &)> &recordEnds)
{
    CsvReader(run, text, delimiter, position).read(recordEnds);
}

QString csvField(QStringView value, QStringView delimiter)
{
    const bool quoted = value.isEmpty() || value.contains(quote) || value.contains(u'\r') || value.contains(u'\n')
        || (!delimiter.isEmpty() && value.contains(delimiter));
    if (!quoted)
        return value.toString();
    QString field = QString(quote);
    for (QChar c : value) {
        field += c;
        if (c == quote)
            field += quote;
    }
    return field + quote;
}

} // namespace lexiweave
