/*
 * Runs text tools that ask for values, each table row on a fresh Form1, and compares both the
 * dialogs that came up and the text that came out. The replies are queued in ModalDriver before
 * the start button is clicked, because that click runs the modal dialogs. describe() then turns
 * each dialog into one string, so order, titles and texts are compared as a single list.
 */
#include "app/main_window.h"
#include "support/window_fixture.h"
#include "support/modal_driver.h"
#include "ui/text_box.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace lexiweave;

// Tools that ask questions, run through the real window: the real prompts,
// the real error report and the real "Done." message.
class PromptToolsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void runThroughTheWindow_data();
    void runThroughTheWindow();
};

// One line per dialog seen: its kind, its title and its text, the error
// report cut down to the line that names its procedure and step.
static QString describe(const ModalDriver::Seen &seen)
{
    if (seen.title == u"Application Error")
        return QStringLiteral("report ") + seen.text.section(u'\n', 1, 1);
    return seen.className + u' ' + seen.title + QStringLiteral(" | ") + seen.text;
}

void PromptToolsWindowTest::runThroughTheWindow_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("dialogs");

    const QString done = QStringLiteral("QMessageBox Lexiweave | Done.");
    const QString countPrompt =
        QStringLiteral("QInputDialog Add Line Breaks | Add line break after every text characters (Postive number):");
    const QString delimiterPrompt =
        QStringLiteral("QInputDialog Extract text | Extract a specific column of this text from each line:");
    const QString positionPrompt = QStringLiteral(
        "QInputDialog Column number. | Extract a specific column of this text from each line (Insert position, numbers only):");

    // Upper-casing can lengthen the text, since ß becomes SS, and the LF of the input comes out as
    // CRLF.
    QTest::newRow("letter case") << "Letter Case Converter" << "straße\ncd" << QStringList{"UPPER"} << "STRASSE\r\nCD"
                                 << QStringList{"QInputDialog Letter Case. | Change text letter case (Type UPPER or LOWER):", done};
    QTest::newRow("text match") << "Add Line Breaks (Text Match Related)" << "One. Two." << QStringList{"."}
                                << "One.\r\n Two.\r\n"
                                << QStringList{"QInputDialog Add Line Breaks | Add line break after each occurrence of this "
                                               "text (Can be a letter, punctuation, word):",
                                               done};
    // Counting restarts at each input line: seven characters by three give abc, def and g, and hi
    // stays whole instead of filling up g.
    QTest::newRow("characters count") << "Add Line Breaks (Characters Count Related)" << "abcdefg\nhi" << QStringList{"3"}
                                      << "abc\r\ndef\r\ng\r\nhi" << QStringList{countPrompt, done};
    // A count that is no number gives a report and an empty result, yet the run still ends with
    // Done.
    QTest::newRow("characters count, not a number")
        << "Add Line Breaks (Characters Count Related)" << "abcdefg" << QStringList{"abc"} << ""
        << QStringList{countPrompt, "report in Lexiweave2021/08/31.Form1.PushButton2_Click at line 160", done};
    QTest::newRow("column") << "Delimited Column Extractor Tool" << "a,b,c\nd,e,f" << QStringList{",", "1"} << "b\r\ne"
                            << QStringList{delimiterPrompt, positionPrompt, done};
    // Position 1 is the second field, as positions count from 0. Line c has no such field, so the
    // run stops there: b is kept, e is not reached and no Done follows.
    QTest::newRow("column, line too short") << "Delimited Column Extractor Tool" << "a,b\nc\nd,e" << QStringList{",", "1"}
                                            << "b" << QStringList{delimiterPrompt, positionPrompt, "report in Lexiweave2021/08/31.Form1.PushButton2_Click at line 222", done};
    // Unlike the short line, a bad position does not end the run: the first column comes out and
    // Done follows the report.
    QTest::newRow("column, position not a number")
        << "Delimited Column Extractor Tool" << "a,b\nc,d" << QStringList{",", "x"} << "a\r\nc"
        << QStringList{delimiterPrompt, positionPrompt, "report in Lexiweave2021/08/31.Form1.PushButton2_Click at line 220", done};
}

void PromptToolsWindowTest::runThroughTheWindow()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    QFETCH(QStringList, dialogs);

    Form1 window(noHomePage());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *text1 = window.findChild<TextBox *>(QStringLiteral("Text1"));
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("cmbOperation"));
    auto *start = window.findChild<QPushButton *>(QStringLiteral("PushButton2"));
    auto *text2 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
    QVERIFY(text1 && selector && start && text2);

    text1->setBoxText(input);
    selector->setCurrentIndex(selector->findText(tool));
    QCOMPARE(selector->currentText(), tool);

    ModalDriver driver;
    // Prompts come first in each dialogs list, so answers.size() is also the index of the first
    // message box. The row with a short line has two answers and three dialogs, hence one OK.
    for (const QString &answer : std::as_const(answers))
        driver.answerPrompt(answer);
    // Every other dialog is a message box: the reports, then "Done.".
    for (qsizetype i = answers.size(); i < dialogs.size(); ++i)
        driver.pressOk();
    QTest::mouseClick(start, Qt::LeftButton);

    QStringList seen;
    for (const ModalDriver::Seen &dialog : driver.seen())
        seen.append(describe(dialog));
    QCOMPARE(seen, dialogs);
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(window.resultsText(), expected);
    // QPlainTextEdit gives its text back with LF breaks; the copy is needed because replace()
    // changes the string in place.
    QCOMPARE(text2->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QTEST_MAIN(PromptToolsWindowTest)
#include "tst_prompt_tools_window.moc"
