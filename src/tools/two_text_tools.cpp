#include "tools/two_text_tools.h"

#include "tools/line_rules.h"
#include "common/text_room.h"

// Unlike the input box, the second text may be empty: then it has no lines.
static QList<QStringView> linesOf(QStringView text)
{
    return text.isEmpty() ? QList<QStringView>() : splitLines(text);
}

// Both texts and their lines; the views point into the two strings.
struct TwoTexts
{
    QString first;
    QList<QStringView> a; // the first text's lines
    QString second;
    QList<QStringView> b; // the second text's lines
};

// Asks for the second text in the multi-line dialog, with the pointer as the
// user expects it (the usual one in the dialog, busy again once it has
// closed), then cuts both texts into lines. The six steps carry firstLine and
// the next five numbers, two apart. With `roomForBoth`, the results get room
// for both texts and one more CR LF.
static void readTwoTexts(ToolRun &run, const QString &title, int firstLine, TwoTexts &texts, bool roomForBoth)
{
    Procedure &procedure = run.procedure;
    procedure.step(firstLine, [&] { run.host.setPointer(ToolHost::Pointer::Default); });
    procedure.step(firstLine + 2, [&] { run.host.loadMultilineDialog(title); });
    QString answer;
    procedure.step(firstLine + 4, [&] { answer = run.host.showMultilineDialog(); });
    procedure.step(firstLine + 6, [&] { run.host.setPointer(ToolHost::Pointer::Busy); });
    procedure.step(firstLine + 8, [&] {
        texts.first = run.host.inputText();
        texts.a = splitLines(texts.first);
    });
    procedure.step(firstLine + 10, [&] {
        texts.second = std::move(answer);
        texts.b = linesOf(texts.second);
        if (roomForBoth)
            reserveRoom(run.results, texts.first.size() + texts.second.size() + crlf.size());
    });
}

void compareTextLines(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    TwoTexts texts;
    readTwoTexts(run, QStringLiteral("Text to compare"), 174, texts, false);
    const QList<QStringView> &a = texts.a;
    const QList<QStringView> &b = texts.b;

    // Only the positions both texts have take part.
    qsizetype last = -1;
    if (procedure.test(186, [&] { return b.size() < a.size(); }))
        procedure.step(188, [&] { last = b.size() - 1; });
    else
        procedure.step(190, [&] { last = a.size() - 1; });

    for (qsizetype i = 0; i <= last; ++i) {
        if (procedure.test(194, [&] { return b[i] == a[i]; })) {
            if (procedure.test(196, [&] { return run.results.isEmpty(); })) {
                procedure.step(198, [&] {
                    run.results = QStringLiteral("Identical lines: ").append(QString::number(i));
                });
            } else {
                procedure.step(200, [&] { run.results.append(u',').append(QString::number(i)); });
            }
        }
    }
}

void mergeTextLineByLine(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    TwoTexts texts;
    readTwoTexts(run, QStringLiteral("Text To Merge"), 238, texts, true);
    const QList<QStringView> &a = texts.a;
    const QList<QStringView> &b = texts.b;

    // The pairs up to the end of the shorter text, then the rest of the longer one.
    qsizetype pairs = 0;
    bool restFromFirst = false;
    if (procedure.test(250, [&] { return b.size() < a.size(); })) {
        procedure.step(252, [&] { pairs = b.size(); });
        procedure.step(254, [&] { restFromFirst = true; });
    } else {
        procedure.step(256, [&] { pairs = a.size(); });
        procedure.step(258, [&] { restFromFirst = false; });
    }

    for (qsizetype i = 0; i < pairs; ++i) {
        if (procedure.test(262, [&] { return run.results.isEmpty(); })) {
            procedure.step(264, [&] { run.results.append(a[i]).append(crlf).append(b[i]); });
        } else {
            procedure.step(266, [&] { run.results.append(crlf).append(a[i]).append(crlf).append(b[i]); });
        }
    }

    const QList<QStringView> &longer = restFromFirst ? a : b;
    for (qsizetype i = pairs; i < longer.size(); ++i) {
        if (procedure.test(272, [&] { return restFromFirst; }))
            appendPiece(procedure, run.results, longer[i], {274, 274, 274});
        else
            appendPiece(procedure, run.results, longer[i], {276, 276, 276});
    }
}
