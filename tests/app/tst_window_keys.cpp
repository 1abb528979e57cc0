/*
 * Sends key events to whatever widget of a shown Form1 has the focus, then checks where the focus
 * goes and what each command leaves behind. init() builds a new window for each test or data row
 * and waits until it is active with the focus in Text1, the state the tests start from. The
 * command tests are table driven: a _data() function adds rows, and the function of the same name
 * runs once for each. A command returns only when its dialogs have closed, so the answers are
 * queued on a ModalDriver before the key is sent, and its record is read afterwards.
 */
#include "app/main_window.h"
#include "app/window_keys.h"
#include "support/modal_driver.h"
#include "support/window_fixture.h"
#include "ui/key_text.h"
#include "ui/text_box.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// The main window with the keyboard alone: the focus goes round every
// control, and each key runs exactly what its button runs.
class WindowKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabGoesRoundTheControlsInOrder();
    void focusIsShown();
    void tabCharacterHasItsOwnKey();
    void keyRunsTheButtonsSteps_data();
    void keyRunsTheButtonsSteps();
    void promptsAnswerToReturnAndEscape_data();
    void promptsAnswerToReturnAndEscape();

private:
    // The member hides the free child() of the same name, so the call inside needs its leading ::,
    // without which it would look for itself.
    template<typename Widget>
    Widget *child(const char *name) const
    {
        return ::child<Widget>(*m_window, name);
    }
    TextBox *inputBox() const { return child<TextBox>("Text1"); }
    static QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    // Looks the focus widget up at each call, so a run of calls follows the focus as it moves.
    // Some widget must have the focus.
    static void press(QKeyCombination key)
    {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }

    // Lives as long as the test object. Nothing in this class creates a socket in it, so the name
    // given to CUPS leads nowhere.
    QTemporaryDir m_printServer;
    std::unique_ptr<Form1> m_window;
};

// The controls after the input box in the window's tab order; the disabled
// Results box takes no focus.
static const QStringList tabOrder{"cmbOperation", "PushButton4", "PushButton1", "PushButton8",
                                  "PushButton7",  "PushButton2", "PushButton6", "PushButton3",
                                  "PushButton9",  "PushButton5", "Text1"};

void WindowKeysTest::initTestCase()
{
    // Before Qt first asks CUPS anything: a print server that is not there,
    // so printing meets no printer, whatever the machine has.
    qputenv("CUPS_SERVER", m_printServer.filePath(QStringLiteral("no-server.sock")).toLocal8Bit());
    // CUPS also takes the name of the default printer from these two variables, so values set on
    // the machine could change what printing meets.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

void WindowKeysTest::init()
{
    m_window = std::make_unique<Form1>(noHomePage(), newApplicationFolder());
    m_window->show();
    // QApplication::focusWidget() is null until the window is active, so without this wait the
    // first key would have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(focusName(), "Text1");
}

void WindowKeysTest::cleanup()
{
    // Destroys the window before init() makes the next one; the assignment there would build the
    // new window while the old one still existed.
    m_window.reset();
}

void WindowKeysTest::tabGoesRoundTheControlsInOrder()
{
    // A mark to compare at the end: a Tab taken as text anywhere on the round would change it.
    inputBox()->setBoxText(u"kept");
    QStringList forward;
    // The focus starts in Text1 and the list ends with it, so eleven presses make one full round
    // and leave the focus where it began.
    for (qsizetype i = 0; i < tabOrder.size(); ++i) {
        press(Qt::Key_Tab);
        forward << focusName();
    }
    QCOMPARE(forward, tabOrder);

    QStringList backward;
    // The first step back from Text1 reaches PushButton5, so the expected list is tabOrder
    // reversed without its Text1, which is added at the end to close the round.
    QStringList expectedBackward(tabOrder.rbegin() + 1, tabOrder.rend());
    expectedBackward << "Text1";
    for (qsizetype i = 0; i < tabOrder.size(); ++i) {
        press(Qt::ShiftModifier | Qt::Key_Tab);
        backward << focusName();
    }
    QCOMPARE(backward, expectedBackward);
    QCOMPARE(m_window->inputText(), "kept"); // no tab typed on the way
}

// How many pixels near the edge of a control differ between two pictures of it.
static int edgePixelsDiffering(const QImage &a, const QImage &b)
{
    // The band is 4 pixels deep on each side: in a picture 20 wide, x from 0 to 3 and from 16 to
    // 19 counts. Both pictures must have the same size, since a alone sets the bounds.
    constexpr int edge = 4;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool nearEdge = x < edge || y < edge || x >= a.width() - edge || y >= a.height() - edge;
            differing += nearEdge && a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return differing;
}

void WindowKeysTest::focusIsShown()
{
    // Each control drawn with and without the focus: the difference shows on
    // its edge (the blinking text cursor of a box is never there).
    QHash<QString, QImage> without;
    // Text1 has the focus at this point, so its picture without the focus has to wait until the
    // first Tab below has moved on to cmbOperation.
    for (const QString &name : tabOrder) {
        if (name != u"Text1")
            without[name] = child<QWidget>(qPrintable(name))->grab().toImage();
    }
    for (const QString &name : tabOrder) {
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), name);
        if (name == u"cmbOperation")
            without[QStringLiteral("Text1")] = inputBox()->grab().toImage();
        const QImage with = child<QWidget>(qPrintable(name))->grab().toImage();
        const int differing = edgePixelsDiffering(with, without[name]);
        // A handful of changed pixels is not enough to count as a visible focus mark. The message
        // gives the control and its count.
        QVERIFY2(differing > 20, qPrintable(QStringLiteral("%1: %2 pixels").arg(name).arg(differing)));
    }
}

void WindowKeysTest::tabCharacterHasItsOwnKey()
{
    inputBox()->setBoxText(u"ab");
    // One step right puts the cursor between the two letters, so the typed tab lands inside the
    // text and gives a, tab, b.
    press(Qt::Key_Right);
    press(TextBox::typeTabKey);
    QCOMPARE(focusName(), "Text1");
    QCOMPARE(m_window->inputText(), "a\tb");
}

// The class and title of the first dialog show that the key reached the right command. An empty
// lastMessage leaves the last dialog's text unchecked against the table; it is still compared with
// the click's.
void WindowKeysTest::keyRunsTheButtonsSteps_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("firstDialogClass");
    QTest::addColumn<QString>("firstDialogTitle");
    QTest::addColumn<QString>("lastMessage");

    QTest::newRow("Start Manipulating") << "PushButton2" << "QMessageBox" << "Lexiweave" << "Done.";
    QTest::newRow("Load Text From Text File") << "PushButton4" << "QFileDialog" << "Select single file" << "";
    QTest::newRow("Save Results As Text File") << "PushButton6" << "QFileDialog" << "Save" << "";
    QTest::newRow("Print Results") << "PushButton3" << "QMessageBox" << "Application Error"
                                   << "Printer error: no default printer is installed, so nothing was printed";
    QTest::newRow("Copy Results To Clipboard") << "PushButton9" << "QMessageBox" << "Lexiweave"
                                               << "Results have been copied to the clipboard.";
}

// What a command left behind: every dialog it showed, the boxes and the clipboard.
struct Outcome
{
    QList<ModalDriver::Seen> seen;
    QString input;
    QString results;
    QString clipboard;
};

// Runs the command once by mouse and once by key from the same start, then compares the two
// outcomes dialog by dialog, box by box.
void WindowKeysTest::keyRunsTheButtonsSteps()
{
    QFETCH(QString, button);
    QFETCH(QString, firstDialogClass);
    QFETCH(QString, firstDialogTitle);
    QFETCH(QString, lastMessage);

    // The key comes from the program's own table, not from the test. Entries without a button name
    // are passed over before the name is read.
    const WindowKey *key = nullptr;
    for (const WindowKey &candidate : windowKeys()) {
        if (candidate.buttonName && button == QLatin1StringView(candidate.buttonName))
            key = &candidate;
    }
    // A failed QVERIFY leaves the function, so key is not null from here on.
    QVERIFY(key);
    auto *pushButton = child<QPushButton>(qPrintable(button));
    QCOMPARE(pushButton->text(), key->command);
    QCOMPARE(pushButton->toolTip(), keyTip(pushButton->text(), key->key));

    // The same start each time; every dialog is closed as a user would.
    const auto runOnce = [&](const std::function<void()> &trigger) {
        inputBox()->setBoxText(u"pear\r\napple");
        child<QComboBox>("cmbOperation")->setCurrentText(QStringLiteral("Sort Text Lines"));
        m_window->setResultsText(QStringLiteral("earlier results"));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ModalDriver driver;
        // Answers for up to two dialogs; a command that shows one leaves the second unused, and
        // pending() is not checked here.
        for (int i = 0; i < 2; ++i) {
            driver.act([](QWidget *dialog) {
                if (auto *box = qobject_cast<QMessageBox *>(dialog))
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                else if (auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                else
                    qobject_cast<QDialog *>(dialog)->reject();
            });
        }
        trigger(); // returns once every dialog it showed has closed
        return Outcome{driver.seen(), m_window->inputText(), m_window->resultsText(),
                       QGuiApplication::clipboard()->text()};
    };

    const Outcome clicked = runOnce([&] { QTest::mouseClick(pushButton, Qt::LeftButton); });
    // From the input box, where a text editor would take most keys for
    // itself. Offscreen no window manager gives the window back its focus.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    inputBox()->setFocus();
    QCOMPARE(focusName(), "Text1");
    const Outcome pressed = runOnce([&] { press(key->key); });

    // first() and last() below need at least one dialog in the list.
    QVERIFY(!pressed.seen.isEmpty());
    QCOMPARE(pressed.seen.first().className, firstDialogClass);
    QCOMPARE(pressed.seen.first().title, firstDialogTitle);
    if (!lastMessage.isEmpty())
        QVERIFY2(pressed.seen.last().text.startsWith(lastMessage), qPrintable(pressed.seen.last().text));

    // Compared before the loop, which uses one index for both lists.
    QCOMPARE(pressed.seen.size(), clicked.seen.size());
    for (qsizetype i = 0; i < clicked.seen.size(); ++i) {
        QCOMPARE(pressed.seen[i].className, clicked.seen[i].className);
        QCOMPARE(pressed.seen[i].title, clicked.seen[i].title);
        QCOMPARE(pressed.seen[i].text, clicked.seen[i].text);
        QCOMPARE(pressed.seen[i].icon, clicked.seen[i].icon);
    }
    QCOMPARE(pressed.input, clicked.input);
    QCOMPARE(pressed.results, clicked.results);
    QCOMPARE(pressed.clipboard, clicked.clipboard);
}

void WindowKeysTest::promptsAnswerToReturnAndEscape_data()
{
    QTest::addColumn<bool>("escapeSecond");
    QTest::addColumn<QString>("results");
    QTest::newRow("Return, Return") << false << "<a>\r\n<b>";
    // Escape drops the typed > but does not stop the command: the suffix is empty, the prefix
    // still goes on, and Done. still appears.
    QTest::newRow("Return, Escape") << true << "<a\r\n<b";
}

void WindowKeysTest::promptsAnswerToReturnAndEscape()
{
    QFETCH(bool, escapeSecond);
    QFETCH(QString, results);

    inputBox()->setBoxText(u"a\nb");
    child<QComboBox>("cmbOperation")->setCurrentText(QStringLiteral("Add Prefix/Suffix Into Each Text Line"));
    ModalDriver driver;
    // The returned function runs later, when the prompt is open, so it holds copies of the answer
    // and the key.
    const auto answerWithKeys = [](const QString &answer, Qt::Key key) {
        return [answer, key](QWidget *prompt) {
            QTest::keyClicks(prompt->findChild<QLineEdit *>(), answer);
            QTest::keyClick(prompt->findChild<QLineEdit *>(), key);
        };
    };
    // Queued in the order the dialogs come: prefix, suffix, closing message.
    driver.act(answerWithKeys(QStringLiteral("<"), Qt::Key_Return));
    driver.act(answerWithKeys(QStringLiteral(">"), escapeSecond ? Qt::Key_Escape : Qt::Key_Return));
    driver.pressOk();
    press(Qt::ControlModifier | Qt::Key_Return);

    // Nothing pending and three dialogs seen together mean that each answer met its dialog and no
    // further one appeared.
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(driver.seen().size(), 3);
    QCOMPARE(driver.seen()[1].title, "Suffix");
    QCOMPARE(driver.seen()[2].text, "Done.");
    QCOMPARE(m_window->resultsText(), results);
}

QTEST_MAIN(WindowKeysTest)
#include "tst_window_keys.moc"
