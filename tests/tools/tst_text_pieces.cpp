#include "support/scripted_host.h"

#include <QTest>

using namespace lexiweave;

// The tools that carry on from the text before their input (numbers,
// column, count), run on a text cut into pieces of whole lines as the
// command line cuts it into blocks: each piece run with what the pieces
// before it left, their results joined as they stand (count: the last
// piece's figures), give the whole text's result and reports, wherever the
// text is cut.
class TextPiecesTest : public QObject
{
    Q_OBJECT

private slots:
    void piecesGiveTheWholeResult_data();
    void piecesGiveTheWholeResult();
};

namespace {

const QString numbering = QStringLiteral("Number Each Text Line");
const QString column = QStringLiteral("Delimited Column Extractor Tool");
const QString counting = QStringLiteral("Count Characters, Words, Lines");

// The window stand-in for one piece, run with the text before it, as the
// command line's host for one block is. A piece is never an empty input: an
// empty piece is one empty line.
class PieceHost : public ScriptedHost
{
public:
    bool inputIsEmpty() const override { return false; }
};

struct PiecesRun
{
    QString results;
    QList<ErrorReport> reports;
};

// The tool on each piece in turn, up to the first that fails.
PiecesRun runInPieces(const QString &tool, const QStringList &answers, const QStringList &pieces)
{
    PiecesRun run;
    TextSoFar soFar;
    for (const QString &piece : pieces) {
        PieceHost host;
        host.toolName = tool;
        host.input = piece;
        host.answers = answers;
        RunCommand command;
        host.press(command, soFar);
        run.results = tool == counting ? host.results : run.results + host.results;
        run.reports += host.reports;
        if (host.outcome.kind != RunOutcome::Kind::Done)
            break;
    }
    return run;
}

// The lines from `first` up to `end`, joined as a piece of the text.
QString piece(const QStringList &lines, qsizetype first, qsizetype end)
{
    return lines.mid(first, end - first).join(QStringLiteral("\r\n"));
}

} // namespace

void TextPiecesTest::piecesGiveTheWholeResult_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("text");

    const QString twelveLines = QStringLiteral("x\r\n").repeated(11) + u'y';
    QTest::newRow("number, empty lines") << numbering << QStringList() << "a\r\n\r\nb\r\n";
    QTest::newRow("number, past 9 and 10") << numbering << QStringList() << twelveLines;
    QTest::newRow("number, empty lines first") << numbering << QStringList() << "\r\n\r\na";
    QTest::newRow("number, lone CR and LF inside lines") << numbering << QStringList() << "a\rb\r\nc\nd\r";

    const QStringList second{QStringLiteral(","), QStringLiteral("1")};
    QTest::newRow("column, empty values first and between") << column << second << "a,\r\nb,\r\nc,d\r\ne,\r\nf,g";
    QTest::newRow("column, only empty values") << column << second << "a,\r\nb,";
    QTest::newRow("column, a line without the column") << column << second << "a,b\r\nc,d\r\nnone\r\ne,f";
    QTest::newRow("column, the first line without the column") << column << second << "none\r\na,b";
    QTest::newRow("column, without the column after empty values") << column << second << "a,\r\n,\r\nnone";
    QTest::newRow("column, empty lines") << column << QStringList{QStringLiteral(","), QStringLiteral("0")}
                                         << "\r\n\r\na\r\n\r\nb,c\r\n";

    QTest::newRow("count, runs of spaces at line ends")
        << counting << QStringList() << "a   \r\n   b\r\n\r\n     \r\nc d  ";
    QTest::newRow("count, final line break") << counting << QStringList() << "a b\r\n";
    QTest::newRow("count, empty lines") << counting << QStringList() << "\r\n\r\n";
    QTest::newRow("count, lone CR and LF at line ends") << counting << QStringList() << "a\r\r\n\nb\n\r\n\r";
    QTest::newRow("count, surrogates at line ends")
        << counting << QStringList()
        << QString::fromUtf16(u"\U0001F600 \xD83D\r\n\xDE00x\r\n\xD83D\xDE00");
}

void TextPiecesTest::piecesGiveTheWholeResult()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, answers);
    QFETCH(QString, text);

    const ScriptedHost whole = runTool(tool, text, answers);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const auto check = [&](const QStringList &pieces) {
        const PiecesRun run = runInPieces(tool, answers, pieces);
        QCOMPARE(run.results, whole.results);
        QCOMPARE(run.reports, whole.reports);
    };
    // Cut once, before each line but the first.
    for (qsizetype cut = 1; cut < lines.size() && !QTest::currentTestFailed(); ++cut)
        check({piece(lines, 0, cut), piece(lines, cut, lines.size())});
    // Cut before every line.
    check(lines);
}

QTEST_GUILESS_MAIN(TextPiecesTest)
#include "tst_text_pieces.moc"
