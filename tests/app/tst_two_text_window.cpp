/*
 * Drives the tools that ask for a second text, from the click on the start button through Form2
 * and back to the results. The click blocks while Form2 is open, so the paste and the way of
 * closing are queued in ModalDriver beforehand and run inside that dialog. PointerLog meanwhile
 * records the window's pointer switches, which must go busy and back around the dialog.
 */
#include "app/main_window.h"
#include "support/window_fixture.h"
#include "support/modal_driver.h"
#include "ui/text_box.h"

#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace lexiweave;

// The two-text tools through the real window and the real dialog: choose the
// tool, press "Start Manipulating", paste the second text, close the dialog.
class TwoTextWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void secondTextFromTheDialog_data();
    void secondTextFromTheDialog();
};

using Shape = WindowPointer::Shape;

// Every pointer the window is switched to, in order.
class PointerLog : public QObject
{
public:
    // The log keeps a reference, so the window must outlive it; in the test the log is declared
    // after the window and is destroyed first.
    explicit PointerLog(Form1 &window) : m_window(window) { window.installEventFilter(this); }
    QList<Shape> shapes;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // One switch may reach the window as more than one change.
        if (event->type() == QEvent::CursorChange && (shapes.isEmpty() || shapes.last() != m_window.pointer().shape()))
            shapes.append(m_window.pointer().shape());
        return false;
    }

private:
    Form1 &m_window;
};

void TwoTextWindowTest::secondTextFromTheDialog_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("closeBy"); // a button's name, or "close" for the title bar
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");

    const QString merge = QStringLiteral("Merge Text (Line By Line)");
    // Lines are paired by index, and the first input line is empty: empty with 1, one with 2; two
    // and three have no partner and follow alone.
    QTest::newRow("merge, OK") << merge << "1\n2" << "PushButton6" << "Text To Merge"
                               << "\r\n1\r\none\r\n2\r\ntwo\r\nthree";
    // The last CR starts a fifth, empty pasted line, which is why the result ends in a line break.
    QTest::newRow("merge, OK, CR breaks") << merge << "1\r2\r3\r4\r" << "PushButton6" << "Text To Merge"
                                          << "\r\n1\r\none\r\n2\r\ntwo\r\n3\r\nthree\r\n4\r\n";
    QTest::newRow("merge, Cancel") << merge << "1\n2" << "PushButton3" << "Text To Merge" << "one\r\ntwo\r\nthree";
    QTest::newRow("merge, close button") << merge << "1\n2" << "close" << "Text To Merge" << "one\r\ntwo\r\nthree";
    // Indexes count from 0 and case matters: the empty first lines match, ONE and one do not, two
    // matches at 2.
    QTest::newRow("compare, OK") << "Compare Text Lines" << "\r\nONE\r\ntwo" << "PushButton6" << "Text to compare"
                                 << "Identical lines: 0,2";
    QTest::newRow("compare, Cancel") << "Compare Text Lines" << "\r\none" << "PushButton3" << "Text to compare" << "";
}

void TwoTextWindowTest::secondTextFromTheDialog()
{
    QFETCH(QString, tool);
    QFETCH(QString, pasted);
    QFETCH(QString, closeBy);
    QFETCH(QString, title);
    QFETCH(QString, expected);

    Form1 window(noHomePage());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<TextBox *>("Text1")->setBoxText(u"\r\none\r\ntwo\r\nthree");
    auto *selector = window.findChild<QComboBox *>("cmbOperation");
    selector->setCurrentIndex(selector->findText(tool));
    QCOMPARE(selector->currentText(), tool);

    // Starts as the wrong value, so the check below fails if the dialog action did not run.
    Shape pointerWhileOpen = Shape::Busy;
    ModalDriver driver;
    driver.act([&](QWidget *dialog) {
        pointerWhileOpen = window.pointer().shape();
        auto *box = dialog->findChild<TextBox *>("Text3");
        QApplication::clipboard()->setText(pasted);
        if (box)
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // No button is expected under the name close, so the lookup gives null and the dialog is
        // closed as from its title bar.
        if (auto *button = dialog->findChild<QPushButton *>(closeBy))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            dialog->close();
    });
    driver.pressOk(); // "Done."
    PointerLog log(window);
    QTest::mouseClick(window.findChild<QPushButton *>("PushButton2"), Qt::LeftButton);

    QCOMPARE(driver.pending(), 0);
    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(driver.seen()[0].className, "Form2");
    QCOMPARE(driver.seen()[0].title, title);
    QCOMPARE(driver.seen()[1].text, "Done.");
    QCOMPARE(pointerWhileOpen, Shape::Default);
    // Busy when the run starts, default while the dialog waits for input, busy for the work,
    // default at the end.
    QCOMPARE(log.shapes, (QList<Shape>{Shape::Busy, Shape::Default, Shape::Busy, Shape::Default}));
    QCOMPARE(window.resultsText(), expected);
    QCOMPARE(window.findChild<QPlainTextEdit *>("Text2")->toPlainText(), QString(expected).replace("\r\n", "\n"));
    QVERIFY(window.findChildren<QDialog *>().isEmpty()); // the dialog is gone
}

QTEST_MAIN(TwoTextWindowTest)
#include "tst_two_text_window.moc"
