/*
 * Drives the main window with synthesized mouse and key events and checks what its widgets,
 * accessors, stored settings and accessibility interfaces report. One test object serves the whole
 * run, so init() clears the stored tool and drops the old window before each test function. A test
 * that needs a stored tool writes it first and then calls openWindow(), because the window picks
 * its tool from the settings as it opens. Replies to modal prompts are queued in a ModalDriver
 * before the click that starts a run, since that click does not return until the prompts are
 * answered.
 */
#include "app/main_window.h"
#include "support/window_fixture.h"
#include "support/modal_driver.h"
#include "tools/tool_catalogue.h"
#include "ui/application_title.h"
#include "ui/text_box.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace lexiweave;

// The real main window, driven through its widgets.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by name before each test function, and before each row of the data-driven
    // one.
    void init();
    void opensWithCaptionToolsAndFocus();
    void remembersTheChosenTool();
    void runsALineToolThroughThePrompts();
    void validationMessageWhenNothingToWorkOn();
    void inputIsReadExactly();
    void assistiveTechnologyReadsBothBoxes_data();
    void assistiveTechnologyReadsBothBoxes();
    void selectorSaysItsToolUnderItsCaption();

private:
    template<typename Widget>
    Widget *child(const char *name) const
    {
        // The leading :: selects the free function template. Without it, lookup would stop at this
        // member, which takes only a name.
        return ::child<Widget>(*m_window, name);
    }
    void openWindow();
    void startManipulating() { QTest::mouseClick(child<QPushButton>("PushButton2"), Qt::LeftButton); }
    void pickTool(const QString &name);

    // Null from init() until openWindow(), so child() and the helpers built on it need an open
    // window.
    std::unique_ptr<Form1> m_window;
};

static QSettings storedSettings()
{
    // Must name the same store the window uses, as the tests write tool numbers here and expect
    // the window to find them.
    return QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Lexiweave Software"));
}

void MainWindowTest::init()
{
    storedSettings().remove(QStringLiteral("Operation"));
    m_window.reset();
}

void MainWindowTest::openWindow()
{
    m_window = std::make_unique<Form1>(noHomePage());
    m_window->show();
    // The window must be active before a test goes on, because QApplication::focusWidget() is null
    // while no window of the application has focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Chooses the tool as a user does: open the drop-down list, click the name.
void MainWindowTest::pickTool(const QString &name)
{
    auto *selector = child<QComboBox>("cmbOperation");
    selector->showPopup();
    QAbstractItemView *list = selector->view();
    // The drop-down list sits in a top-level window of its own, which must be on screen before its
    // items can be clicked.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex item = selector->model()->index(selector->findText(name), 0);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(selector->currentText(), name);
}

void MainWindowTest::opensWithCaptionToolsAndFocus()
{
    openWindow();
    QCOMPARE(m_window->windowTitle(), "Lexiweave Software");
    QCOMPARE(applicationTitle(), "Lexiweave");
    QVERIFY(!m_window->windowIcon().isNull());
    QCOMPARE(m_window->size(), QSize(536, 563));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());

    auto *selector = child<QComboBox>("cmbOperation");
    QStringList names;
    for (int i = 0; i < selector->count(); ++i)
        names << selector->itemText(i);
    QCOMPARE(names, toolNames());
    QCOMPARE(selector->currentIndex(), 0); // nothing stored yet

    QCOMPARE(QApplication::focusWidget(), child<TextBox>("Text1"));
    QVERIFY(!child<QPlainTextEdit>("Text2")->isEnabled());
    for (const char *name : {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5",
                             "PushButton6", "PushButton7", "PushButton8", "PushButton9"})
        QVERIFY2(child<QPushButton>(name)->isVisible(), name);
}

void MainWindowTest::remembersTheChosenTool()
{
    storedSettings().setValue(QStringLiteral("Operation"), QStringLiteral("14"));
    openWindow();
    auto *selector = child<QComboBox>("cmbOperation");
    QCOMPARE(selector->currentText(), "Sort Text Lines");

    pickTool("Number Each Text Line");
    // Read while the window is still open, so the choice has to be stored when it is made and not
    // on closing.
    QCOMPARE(storedSettings().value(QStringLiteral("Operation")).toString(), "9");

    // Destroys the first window before the second is built. Assigning in openWindow() alone would
    // construct the new one while the old one still existed.
    m_window.reset();
    openWindow();
    QCOMPARE(child<QComboBox>("cmbOperation")->currentText(), "Number Each Text Line");
}

void MainWindowTest::runsALineToolThroughThePrompts()
{
    openWindow();
    auto *input = child<TextBox>("Text1");
    QTest::keyClicks(input, "beta");
    QTest::keyClick(input, Qt::Key_Return);
    QTest::keyClicks(input, "alpha");
    pickTool("Add Prefix/Suffix Into Each Text Line");

    ModalDriver driver;
    // A shape that neither check expects, so a callback that never ran cannot pass for a correct
    // pointer.
    Qt::CursorShape pointerDuringRun = Qt::BlankCursor;
    // Three replies are queued in the order the dialogs appear: prefix, suffix, closing message.
    // The callbacks run inside startManipulating(), while the locals they capture by reference are
    // still alive.
    driver.act([&](QWidget *prompt) {
        pointerDuringRun = m_window->cursor().shape();
        QTest::keyClicks(prompt->findChild<QLineEdit *>(), "[");
        QTest::keyClick(prompt, Qt::Key_Return);
    });
    driver.answerPrompt("]");
    Qt::CursorShape pointerAtMessage = Qt::BlankCursor;
    driver.act([&](QWidget *message) {
        pointerAtMessage = m_window->cursor().shape();
        qobject_cast<QMessageBox *>(message)->button(QMessageBox::Ok)->click();
    });
    startManipulating();

    // Nothing pending means all three dialogs appeared, which has to hold before seen[0] to
    // seen[2] are read.
    QCOMPARE(driver.pending(), 0);
    const auto &seen = driver.seen();
    QCOMPARE(seen[0].title, "Prefix");
    QCOMPARE(seen[0].text, "Add this prefix to each line of text");
    QCOMPARE(seen[1].title, "Suffix");
    QCOMPARE(seen[2].className, "QMessageBox");
    QCOMPARE(seen[2].title, "Lexiweave");
    QCOMPARE(seen[2].text, "Done.");
    QCOMPARE(seen[2].icon, int(QMessageBox::NoIcon));

    QCOMPARE(pointerDuringRun, Qt::WaitCursor);
    QCOMPARE(pointerAtMessage, Qt::ArrowCursor);
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
    // The typed lines "beta" and "alpha" each gain "[" and "]". The accessor joins lines with CR
    // LF, while the box's own plain text below has a bare LF.
    QCOMPARE(m_window->resultsText(), "[beta]\r\n[alpha]");
    QCOMPARE(child<QPlainTextEdit>("Text2")->toPlainText(), "[beta]\n[alpha]");
}

void MainWindowTest::validationMessageWhenNothingToWorkOn()
{
    openWindow();
    ModalDriver driver;
    driver.pressOk();
    startManipulating();
    // Exactly one dialog: with no input the run ends at this message and asks for nothing else.
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(driver.seen()[0].text, "You forgot to load text to convert.");
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
}

void MainWindowTest::inputIsReadExactly()
{
    openWindow();
    auto *input = child<TextBox>("Text1");
    // Every kind of line break becomes one; no-break spaces and tabs stay.
    input->setBoxText(QString::fromUtf16(u"a\u00A0b\rc\nd\r\n\te"));
    // The lone CR and the lone LF each become CR LF, and the existing CR LF is not doubled.
    // QPlainTextEdit::toPlainText() would turn the no-break space into an ordinary one, so it
    // cannot stand in for this accessor.
    QCOMPARE(m_window->inputText(), QString::fromUtf16(u"a\u00A0b\r\nc\r\nd\r\n\te"));
    QVERIFY(!m_window->inputIsEmpty());
    input->setBoxText(u"");
    QVERIFY(m_window->inputIsEmpty());

    // Shift+Enter types an ordinary line break, not a soft one the tools would miss.
    QTest::keyClicks(input, "a");
    QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(input, "b");
    QCOMPARE(m_window->inputText(), "a\r\nb");
}

void MainWindowTest::assistiveTechnologyReadsBothBoxes_data()
{
    // Column names and types must match the QFETCH calls in the test function.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("input box") << "Text1" << "Text To Manipulate";
    QTest::newRow("Results box") << "Text2" << "Results";
}

void MainWindowTest::assistiveTechnologyReadsBothBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    openWindow();
    // Far more than either box shows.
    const QString text = QString::fromUtf16(u"caf\u00E9 \u00A0line\r\n").repeated(20000);
    child<TextBox>("Text1")->setBoxText(text);
    m_window->setResultsText(text);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(child<QWidget>(qPrintable(box)));
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QAccessibleTextInterface *textInterface = accessible->textInterface();
    QVERIFY(textInterface);
    // Each repeat is 12 characters, counting CR and LF separately, so all 240000 must come back,
    // no-break spaces and line breaks included.
    QCOMPARE(textInterface->text(0, textInterface->characterCount()), text);
}

void MainWindowTest::selectorSaysItsToolUnderItsCaption()
{
    storedSettings().setValue(QStringLiteral("Operation"), QStringLiteral("14"));
    openWindow();
    auto *selector = child<QComboBox>("cmbOperation");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(selector);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    // Named after its tool, labelled by its frame: "Manipulation Options,
    // Sort Text Lines, combo box" (what reaches AT-SPI: tests/app/screen_reader).
    const auto labels = accessible->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0].first->text(QAccessible::Name), "Manipulation Options");
    QCOMPARE(accessible->text(QAccessible::Name), "Sort Text Lines");
    QCOMPARE(accessible->text(QAccessible::Value), "Sort Text Lines");

    pickTool("Number Each Text Line");
    // The interface was obtained before the pick, so name and value must follow the current tool
    // and not the one at query time.
    QCOMPARE(accessible->text(QAccessible::Name), "Number Each Text Line");
    QCOMPARE(accessible->text(QAccessible::Value), "Number Each Text Line");

    // The list of tools is reachable and opens through the interface's action.
    QCOMPARE(accessible->childCount(), 1);
    // The list view is exposed as the only child even while the list is closed.
    QCOMPARE(accessible->child(0)->object(), selector->view());
    QCOMPARE(accessible->indexOfChild(accessible->child(0)), 0);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    QVERIFY(!accessible->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(QTest::qWaitForWindowExposed(selector->view()->window()));
    QVERIFY(accessible->state().expanded);
    // The same action toggles: the first call opened the list, this one closes it. Hiding may take
    // a moment, so the check polls.
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!selector->view()->isVisible());
}

// Supplies main() with a QApplication, which widgets require. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
