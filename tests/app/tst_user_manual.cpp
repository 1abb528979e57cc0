/*
 * Checks the user's manual against the running window. pressF1() opens the manual from the window
 * init() has made active, and the tests then read its page as plain text. The names looked for are
 * taken from the window's own controls and key table where possible, so a control or key added
 * without a word in the manual fails here. Opening, closing, reopening and scrolling are checked
 * as well.
 */
#include "app/main_window.h"
#include "app/manual_window.h"
#include "app/window_keys.h"
#include "dialogs/multiline_dialog.h"
#include "support/window_fixture.h"
#include "ui/key_text.h"
#include "ui/text_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

using namespace lexiweave;

// The user's manual: opened with F1 inside the program, and naming what the
// window shows.
class UserManualTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void f1OpensTheManualInTheProgram();
    void namesEveryToolAndControlOfTheWindow();
    void namesEveryKey();
    void linksMoveWithinThePage();

private:
    ManualWindow *pressF1();

    std::unique_ptr<Form1> m_window;
};

void UserManualTest::init()
{
    m_window = std::make_unique<Form1>(noHomePage(), newApplicationFolder());
    m_window->show();
    // Qt has no focus widget until a window is active, and pressF1() sends its key to that widget.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void UserManualTest::cleanup()
{
    m_window.reset();
}

// Sends F1 to whatever has the focus and then looks for the manual among the window's children;
// the result is null if none was made. The main window must be active at the call.
ManualWindow *UserManualTest::pressF1()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    return m_window->findChild<ManualWindow *>();
}

void UserManualTest::f1OpensTheManualInTheProgram()
{
    QCOMPARE(QApplication::focusWidget(), child<TextBox>(*m_window, "Text1"));
    ManualWindow *manual = pressF1();
    QVERIFY(manual);
    QVERIFY(QTest::qWaitForWindowActive(manual));
    QVERIFY(!manual->isModal()); // the window stays usable beside it
    QCOMPARE(manual->windowTitle(), "Lexiweave Manual");
    // The focus may arrive a little after the activation, so this comparison is retried.
    QTRY_COMPARE(QApplication::focusWidget(), manual->browser());
    QVERIFY(!manual->browser()->openExternalLinks());
    QVERIFY(manual->browser()->toPlainText().startsWith(u"Lexiweave Manual"));

    // Escape closes it; F1 shows the same window again, never a second one.
    QTest::keyClick(manual->browser(), Qt::Key_Escape);
    QVERIFY(!manual->isVisible());
    // Without this the second F1 could miss the main window, which lost its active state to the
    // manual.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(pressF1(), manual);
    QVERIFY(QTest::qWaitForWindowActive(manual));
    // findChildren() also counts hidden windows, so a second manual could not go unnoticed.
    QCOMPARE(m_window->findChildren<ManualWindow *>().size(), 1);

    // The Help button keeps its message, which its tooltip says, and where the manual is.
    QCOMPARE(child<QPushButton>(*m_window, "PushButton7")->toolTip(),
             "Shows where to e-mail to have features added. F1 opens the user's manual.");
}

void UserManualTest::namesEveryToolAndControlOfTheWindow()
{
    const QString manual = pressF1()->browser()->toPlainText();
    auto *selector = child<QComboBox>(*m_window, "cmbOperation");
    // The fixed count keeps the loop below from passing on an empty selector; it changes when a
    // tool is added.
    QCOMPARE(selector->count(), 15);
    for (int i = 0; i < selector->count(); ++i)
        QVERIFY2(manual.contains(selector->itemText(i)), qPrintable(selector->itemText(i)));
    // Direct children only, which leaves out buttons that sit inside other widgets of the window.
    for (const QPushButton *button : m_window->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(manual.contains(button->text()), qPrintable(button->text()));
    for (const QGroupBox *frame : m_window->findChildren<QGroupBox *>())
        QVERIFY2(manual.contains(frame->title()), qPrintable(frame->title()));
    QVERIFY(manual.contains(u"~/.config/Tarnwick/Lexiweave Software.conf"));
    // What the two prompts the issue named want.
    QVERIFY(manual.contains(u"counted from 0"));
    QVERIFY(manual.contains(u"Exactly UPPER or LOWER"));
}

void UserManualTest::namesEveryKey()
{
    const QString manual = pressF1()->browser()->toPlainText();
    for (const WindowKey &key : windowKeys()) {
        QVERIFY2(manual.contains(keyText(key.key)), qPrintable(keyText(key.key)));
        QVERIFY2(manual.contains(key.command), qPrintable(key.command.toString()));
    }
    QVERIFY(manual.contains(keyText(TextBox::typeTabKey)));
    QVERIFY(manual.contains(keyText(Form2::okKey)));
    QVERIFY(manual.contains(u"Shift+Tab"));
}

void UserManualTest::linksMoveWithinThePage()
{
    QTextBrowser *browser = pressF1()->browser();
    QVERIFY(QTest::qWaitForWindowExposed(browser->window()));
    // The page must start at the top, so that a value above 0 afterwards proves that the anchor
    // exists and was reached.
    QCOMPARE(browser->verticalScrollBar()->value(), 0);
    browser->scrollToAnchor(QStringLiteral("tool-sort"));
    QVERIFY(browser->verticalScrollBar()->value() > 0);
}

QTEST_MAIN(UserManualTest)
#include "tst_user_manual.moc"
