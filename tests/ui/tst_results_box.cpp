/*
 * Checks a read-only style text box against a plain QPlainTextEdit and through Qt's accessibility
 * interfaces. The display test puts both widgets into identical windows, gives them the same text
 * and compares their viewports pixel by pixel, while the stored text must come back unchanged. The
 * accessibility tests put the box in a titled group box and read it as a screen reader would, by
 * value, by range and by offset. The _data slots supply the rows that the slots of the same name
 * fetch.
 */
#include "ui/results_box.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>

// The Results box shows the beginning of a text exactly as a box holding the
// whole text would, keeps the whole text, and gives all of it to assistive
// technology.
class ResultsBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void showsWhatTheWholeTextWouldShow_data();
    void showsWhatTheWholeTextWouldShow();
    void assistiveTechnologyReadsTheWholeText();
    void textAtOffsets_data();
    void textAtOffsets();
};

// The box as the window has it: in a frame named by its title, disabled.
struct Shown
{
    // Reparenting comes before the geometry, so the rectangle is relative to the window. The
    // window then owns the box and deletes it with itself, which is why the tests create boxes
    // with new and never delete them.
    explicit Shown(QPlainTextEdit *box)
    {
        window.setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
        window.resize(520, 160);
        box->setParent(&window);
        box->setGeometry(16, 20, 488, 119);
        box->setEnabled(false);
    }
    QWidget window;
};

void ResultsBoxTest::showsWhatTheWholeTextWouldShow_data()
{
    QTest::addColumn<QString>("text");

    // 56 characters, so the first row holds 20000 × 58 = 1,160,000 with its line breaks, far over
    // the 30000 allowed in the document.
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789.");
    QTest::newRow("many short lines") << (line + QStringLiteral("\r\n")).repeated(20000);
    QTest::newRow("long lines that wrap") << (line.repeated(30) + QStringLiteral("\r\n")).repeated(500);
    QTest::newRow("one line without a break") << line.repeated(20000);
    QTest::newRow("empty lines") << QStringLiteral("\r\n").repeated(5000) + line;
    QTest::newRow("narrow characters") << QStringLiteral("il.").repeated(100000);
    // Each repeat is three UTF-16 units, a surrogate pair and an x, so a beginning cut at an
    // arbitrary unit could split a pair.
    QTest::newRow("characters outside the BMP") << QString::fromUtf16(u"😀x").repeated(50000);
    QTest::newRow("short text") << QStringLiteral("one\r\ntwo");
    QTest::newRow("nothing") << QString();
}

void ResultsBoxTest::showsWhatTheWholeTextWouldShow()
{
    QFETCH(QString, text);

    auto *results = new ResultsBox(nullptr);
    Shown shown(results);
    results->setText(text);
    auto *whole = new QPlainTextEdit(nullptr);
    whole->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A scroll bar that is always there keeps the viewport width, and with it the wrapping,
    // independent of the text's length.
    whole->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Shown reference(whole);
    whole->setPlainText(text);
    shown.window.show();
    reference.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QVERIFY(QTest::qWaitForWindowExposed(&reference.window));

    QCOMPARE(results->text(), text);
    // Only the viewports are compared: the scroll bars lie outside them, and their range may
    // differ with the amount of text laid out.
    QCOMPARE(results->viewport()->grab().toImage(), whole->viewport()->grab().toImage());
    // Only a beginning is laid out, however long the text.
    QVERIFY(results->document()->characterCount() <= 30000);
}

// Qt keeps ownership of the returned interface. A missing one aborts the run, since QVERIFY
// returns no value and cannot be used in a function that returns a pointer.
static QAccessibleInterface *accessibleOf(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible)
        qFatal("no accessible interface");
    return accessible;
}

void ResultsBoxTest::assistiveTechnologyReadsTheWholeText()
{
    QGroupBox frame(QStringLiteral("Results"));
    auto *results = new ResultsBox(&frame);
    results->setEnabled(false);
    frame.show();
    // Nine units a repeat, 90000 in all. QPlainTextEdit's own toPlainText would give back the
    // no-break space as a space and CR LF as a lone LF, so a value taken from there would not
    // match.
    const QString text = (QStringLiteral("line ") + QChar(0xD800) + QString::fromUtf16(u"\u00A0\r\n")).repeated(10000);
    results->setText(text);

    QAccessibleInterface *accessible = accessibleOf(results);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), "Results");
    QCOMPARE(accessible->text(QAccessible::Value), text);
    QVERIFY(accessible->state().disabled);
    QVERIFY(accessible->state().multiLine);
    QAccessibleTextInterface *textInterface = accessible->textInterface();
    QVERIFY(textInterface);
    QCOMPARE(textInterface->characterCount(), text.size());
    QCOMPARE(textInterface->text(0, textInterface->characterCount()), text);
    // The last nine units are exactly one repeat, read from offset 89991.
    QCOMPARE(textInterface->text(text.size() - 9, text.size()), text.last(9));

    // The interface obtained earlier is used again, so it has to follow the box's current text.
    results->setText(QString());
    QCOMPARE(textInterface->characterCount(), 0);
    QCOMPARE(accessible->text(QAccessible::Value), QString());
}

void ResultsBoxTest::textAtOffsets_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundaryNumber"); // QAccessible::TextBoundaryType
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // "one two\r\nthree four\r\nfive"
    QTest::newRow("character") << 4 << int(QAccessible::CharBoundary) << "t" << " " << "w";
    // Offset 5 is the w of "two", which spans 4 to 7. The neighbours are the space at 3 and the
    // line break at 7 to 9, so separators count as words of their own.
    QTest::newRow("word") << 5 << int(QAccessible::WordBoundary) << "two" << " " << "\r\n";
    QTest::newRow("line") << 12 << int(QAccessible::LineBoundary) << "three four\r\n" << "one two\r\n" << "five";
    QTest::newRow("first line") << 0 << int(QAccessible::LineBoundary) << "one two\r\n" << "" << "three four\r\n";
    QTest::newRow("last line") << 22 << int(QAccessible::LineBoundary) << "five" << "three four\r\n" << "";
    QTest::newRow("whole text") << 3 << int(QAccessible::NoBoundary) << "one two\r\nthree four\r\nfive" << "" << "";
}

void ResultsBoxTest::textAtOffsets()
{
    QFETCH(int, offset);
    QFETCH(int, boundaryNumber);
    const auto boundary = QAccessible::TextBoundaryType(boundaryNumber);
    QFETCH(QString, at);
    QFETCH(QString, before);
    QFETCH(QString, after);

    QGroupBox frame(QStringLiteral("Results"));
    auto *results = new ResultsBox(&frame);
    const QString text = QStringLiteral("one two\r\nthree four\r\nfive");
    results->setText(text);
    QAccessibleTextInterface *textInterface = accessibleOf(results)->textInterface();
    // Neither offset can stay at -2 unnoticed: the range would then be empty, and every row
    // expects some text.
    int start = -2;
    int end = -2;
    QCOMPARE(textInterface->textAtOffset(offset, boundary, &start, &end), at);
    QCOMPARE(text.mid(start, end - start), at);
    // Without a boundary the whole text is one piece, so there is nothing before or after it to
    // ask for.
    if (boundary != QAccessible::NoBoundary) {
        QCOMPARE(textInterface->textBeforeOffset(offset, boundary, &start, &end), before);
        QCOMPARE(textInterface->textAfterOffset(offset, boundary, &start, &end), after);
    }
}

QTEST_MAIN(ResultsBoxTest)
#include "tst_results_box.moc"
