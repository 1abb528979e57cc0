/*
 * Drives real Form2 dialogs and checks their look, their load step and what multilineText() gives
 * after each way of closing. The tests build the dialog directly or, in one case, open it through
 * the main window; they act on child widgets found by object name. A directly built dialog
 * outlives its closing, so its result and text are read afterwards. Where a modal window will
 * block the test, a ModalDriver has to be given its answer beforehand. A slot ending in _data
 * fills the table for the slot of the same name, which then runs once for each row.
 */
#include "app/main_window.h"
#include "common/application_folder.h"
#include "dialogs/multiline_dialog.h"
#include "support/window_fixture.h"
#include "support/cursor_fixture.h"
#include "support/modal_driver.h"
#include "ui/application_icon.h"
#include "ui/text_box.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace lexiweave;

// The real multi-line dialog: its layout, its load step and what each way of
// closing it hands back.
class MultilineDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void windowAndColours();
    void okStoresTheText_data();
    void okStoresTheText();
    void closingWithoutOkStoresEmpty_data();
    void closingWithoutOkStoresEmpty();
    void pointerPicture();
    void unloadablePointerPictureIsReported();
    void everyShowingIsFresh();
    void keyboardAlone_data();
    void keyboardAlone();
};

void MultilineDialogTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // twips / 15
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qreal>("pointSize");

    // The leading blank is part of the caption and is compared with it.
    QTest::newRow("Label1") << "Label1" << QRect(8, 8, 152, 17) << " Insert multiline text:" << 9.0;
    QTest::newRow("Text3") << "Text3" << QRect(8, 24, 296, 124) << "" << 9.0;
    QTest::newRow("PushButton6") << "PushButton6" << QRect(8, 154, 144, 27) << "OK" << 11.25;
    QTest::newRow("PushButton3") << "PushButton3" << QRect(160, 154, 144, 27) << "Cancel" << 11.25;
}

void MultilineDialogTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(qreal, pointSize);

    // The dialog is never shown here, so position, caption and font must already be in place once
    // it is constructed.
    Form2 dialog;
    auto *widget = child<QWidget>(dialog, name.toLatin1().constData());
    QCOMPARE(widget->geometry(), geometry);
    auto *box = qobject_cast<TextBox *>(widget);
    // The lookup is by plain QWidget, so one test body serves all rows: the text box is asked
    // through its own text(), the label and the buttons through their "text" property.
    QCOMPARE(box ? box->text() : widget->property("text").toString(), caption);
    // QFont::family() gives the requested name, not the font found for it, so this holds on a
    // machine without Arial too.
    QCOMPARE(widget->font().family(), QFont(QStringLiteral("Arial")).family());
    QCOMPARE(widget->font().pointSizeF(), pointSize);
    QVERIFY(widget->font().bold());
}

void MultilineDialogTest::windowAndColours()
{
    Form2 dialog;
    QCOMPARE(dialog.objectName(), "Form2");
    QCOMPARE(dialog.windowTitle(), "Form2");
    QCOMPARE(dialog.size(), QSize(312, 189));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The mask covers three hints at once: a single one of them being set fails the check.
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
    QCOMPARE(dialog.geometry().center(), dialog.screen()->availableGeometry().center());

    auto *text = child<TextBox>(dialog, "Text3");
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->wrapMode(), QsciScintilla::WrapWord);
    QVERIFY(text->isEnabled() && !text->isReadOnly());

    // The load step gives the dialog and its label the button face; the box keeps its own colours.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    QCOMPARE(dialog.palette().color(QPalette::Window), buttonFace);
    QCOMPARE(child<QLabel>(dialog, "Label1")->palette().color(QPalette::Window), buttonFace);
    // The palette is asked for this widget, since an application can set a different palette for a
    // widget class.
    QCOMPARE(text->paper(), QApplication::palette(text).color(QPalette::Base));

    // QIcon has no equality operator, so the icons are compared by their sizes and then by the
    // pixels of one rendering.
    QCOMPARE(dialog.windowIcon().availableSizes(), applicationIcon().availableSizes());
    QCOMPARE(dialog.windowIcon().pixmap(32).toImage(), applicationIcon().pixmap(32).toImage());
}

// How the text gets into the box: typed key by key, pasted from the
// clipboard, or inserted as a whole.
enum class Entry { Typed, Pasted, Inserted };
// Lets QTest store an Entry in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(Entry)

static void enterText(TextBox *box, Entry entry, const QString &text)
{
    switch (entry) {
    case Entry::Typed:
        // '\n' stands for Return, '\v' for Shift+Return; a tab is typed with
        // its own key, since Tab moves the focus.
        for (QChar c : text) {
            if (c == u'\t')
                QTest::keyClick(box, TextBox::typeTabKey.key(), TextBox::typeTabKey.keyboardModifiers());
            else if (c == u'\n')
                QTest::keyClick(box, Qt::Key_Return);
            else if (c == u'\v')
                QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
            else
                QTest::keyClicks(box, QString(c));
        }
        break;
    case Entry::Pasted:
        // The text goes through the system clipboard, so whatever it held before is replaced.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::Inserted:
        // No key or clipboard event is involved here, so the box gets the breaks exactly as they
        // stand in the text.
        box->insert(text);
        break;
    }
}

void MultilineDialogTest::okStoresTheText_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typed lines") << Entry::Typed << "one\ntwo" << "one\r\ntwo";
    // Blanks, the tab and the break at the end must survive: nothing is trimmed from the text.
    QTest::newRow("typed blanks and final break") << Entry::Typed << "  a \t\n" << "  a \t\r\n";
    QTest::newRow("typed soft break") << Entry::Typed << "one\vtwo" << "one\r\ntwo";
    QTest::newRow("pasted LF") << Entry::Pasted << "a\nb" << "a\r\nb";
    QTest::newRow("pasted CR") << Entry::Pasted << "a\rb" << "a\r\nb";
    QTest::newRow("pasted CR LF, empty lines") << Entry::Pasted << "a\r\n\r\nb\r\n" << "a\r\n\r\nb\r\n";
    // A CR LF pair counts as one break, but LF followed by CR as two. The input has CR LF, CR, LF
    // and then LF CR at the end, so "d" is followed by two breaks.
    QTest::newRow("pasted mixed breaks") << Entry::Pasted << "a\r\nb\rc\nd\n\r" << "a\r\nb\r\nc\r\nd\r\n\r\n";
    const QString noBreakSpaces = QString::fromUtf8("\u00a0x\u00a0 ");
    QTest::newRow("pasted no-break space kept") << Entry::Pasted << noBreakSpaces << noBreakSpaces;
    // The same rule for inserted text: LF and CR before the x give two breaks, the CR LF after it
    // stays one.
    QTest::newRow("inserted mixed breaks") << Entry::Inserted << "\n\rx\r\n" << "\r\n\r\nx\r\n";
    QTest::newRow("nothing") << Entry::Inserted << "" << "";
}

void MultilineDialogTest::okStoresTheText()
{
    QFETCH(Entry, entry);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    Form2 dialog;
    // show() returns at once, unlike exec(), so the test itself can type and click.
    dialog.show();
    // Focus and key input depend on the window being active, so nothing is typed before that.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    enterText(child<TextBox>(dialog, "Text3"), entry, text);
    QTest::mouseClick(child<QPushButton>(dialog, "PushButton6"), Qt::LeftButton);

    // Closing only hides the dialog; the object is still there to be asked for its result and
    // text.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.multilineText(), expected);
}

void MultilineDialogTest::closingWithoutOkStoresEmpty_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("close button") << "close";
    QTest::newRow("Esc") << "Esc";
}

void MultilineDialogTest::closingWithoutOkStoresEmpty()
{
    QFETCH(QString, how);

    Form2 dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *text = child<TextBox>(dialog, "Text3");
    // Text is typed first, so that an empty result shows it was dropped and not that the box was
    // empty all along.
    enterText(text, Entry::Typed, "typed");
    if (how == "Cancel")
        QTest::mouseClick(child<QPushButton>(dialog, "PushButton3"), Qt::LeftButton);
    else if (how == "close")
        QVERIFY(dialog.close()); // what the title bar's button asks for
    else
        QTest::keyClick(text, Qt::Key_Escape);

    QVERIFY(!dialog.isVisible());
    // Rejected is also the result a QDialog starts with, so it is the visibility check before it
    // that shows the dialog has closed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.multilineText(), QString());
}

void MultilineDialogTest::pointerPicture()
{
    const QString folder = newApplicationFolder();
    {
        // The same folder is used before and after the file is written, so the file is the only
        // difference between the two dialogs. The block ends the first dialog before the second is
        // built.
        Form2 withoutFile(nullptr, folder);
        QVERIFY(!withoutFile.pointer().hasCustomPicture());
    }
    // The hot spot 3, 5 written here is the one expected from the button's cursor at the end.
    writeInFolder(folder, "HAND-M.CUR", cursorFileBytes(3, 5));
    Form2 dialog(nullptr, folder);
    QVERIFY(dialog.pointer().hasCustomPicture());
    dialog.pointer().setShape(WindowPointer::Shape::Custom);
    // The shape is set on the dialog's pointer but read from a button, which shows that it reaches
    // the child widgets.
    const QCursor hand = child<QPushButton>(dialog, "PushButton6")->cursor();
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    QCOMPARE(hand.hotSpot(), QPoint(3, 5));
}

void MultilineDialogTest::unloadablePointerPictureIsReported()
{
    const QString folder = newApplicationFolder();
    // The file exists but cannot be read as a cursor, unlike the case in pointerPicture where
    // there is no file at all.
    writeInFolder(folder, "HAND-M.CUR", "not a picture");
    ModalDriver driver;
    // The answer has to be ready before the dialog is constructed: the report appears during
    // construction and would otherwise wait for a user.
    driver.pressOk();
    Form2 dialog(nullptr, folder);

    // The count comes first, since the next lines read the first entry.
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(driver.seen()[0].title, "Application Error");
    QVERIFY2(driver.seen()[0].text.contains("\nin Lexiweave2021/08/31.Form2.Form_Load at line 108\n\n"),
             qPrintable(driver.seen()[0].text));
    // The load step went on to its end, and the dialog works without a picture.
    QVERIFY(!dialog.pointer().hasCustomPicture());
    QVERIFY(!dialog.windowIcon().isNull());
    dialog.pointer().setShape(WindowPointer::Shape::Custom);
    // Without a picture the custom shape falls back to the standard pointing hand.
    QCOMPARE(child<QPushButton>(dialog, "PushButton6")->cursor().shape(), Qt::PointingHandCursor);
}

// Through the main window's own calls, as the tools make them: each showing
// is a new modal dialog with an empty box and the caller's title.
void MultilineDialogTest::everyShowingIsFresh()
{
    Form1 window(noHomePage());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    WindowToolHost host(window);

    // What a dialog looked like while open. It is noted down then and checked later, because the
    // dialog is gone once the call returns.
    struct Showing
    {
        bool isForm2;
        bool modal;
        bool focusInBox;
        QString title;
        QString boxText;
    };
    QList<Showing> showings;
    ModalDriver driver;
    // One step is lined up for each dialog to come, in the order of the calls below. The answer is
    // captured by value, since the loop variable changes before the steps run.
    for (const char *answer : {"first text", "second text"}) {
        driver.act([&showings, answer](QWidget *dialog) {
            auto *box = child<TextBox>(*dialog, "Text3");
            // Noted before the insertion below, so boxText is what the dialog opened with.
            showings.append({qobject_cast<Form2 *>(dialog) != nullptr,
                             dialog->windowModality() == Qt::ApplicationModal, QApplication::focusWidget() == box,
                             dialog->windowTitle(),
                             box->text()});
            box->insert(QString::fromLatin1(answer));
            // Pressing OK ends the modal dialog and lets the waiting secondText() call return.
            QTest::mouseClick(child<QPushButton>(*dialog, "PushButton6"), Qt::LeftButton);
        });
    }

    // Each call blocks until its step has answered the dialog, then returns the text that step
    // inserted.
    QCOMPARE(host.secondText("Text to compare"), "first text");
    QCOMPARE(host.secondText("Text To Merge"), "second text");

    QCOMPARE(showings.size(), 2);
    for (const Showing &showing : std::as_const(showings)) {
        QVERIFY(showing.isForm2);
        QVERIFY(showing.modal);
        QVERIFY(showing.focusInBox);
        QCOMPARE(showing.boxText, QString());
    }
    QCOMPARE(showings[0].title, "Text to compare");
    QCOMPARE(showings[1].title, "Text To Merge");
    QVERIFY(window.findChildren<Form2 *>().isEmpty()); // unloaded once closed
}

void MultilineDialogTest::keyboardAlone_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Ctrl+Return is OK") << Form2::okKey << int(QDialog::Accepted) << "a\tb";
    // The test types the same text for both rows, so the empty string here means that Escape
    // discards it.
    QTest::newRow("Escape is Cancel") << QKeyCombination(Qt::Key_Escape) << int(QDialog::Rejected) << "";
}

// Tab goes round the box and the two buttons; the named key types a tab;
// the dialog closes with a key from inside its box.
void MultilineDialogTest::keyboardAlone()
{
    QFETCH(QKeyCombination, key);
    QFETCH(int, result);
    QFETCH(QString, stored);

    Form2 dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *box = child<TextBox>(dialog, "Text3");
    QCOMPARE(QApplication::focusWidget(), box);

    QStringList visited;
    // Three steps from the box lead over OK and Cancel back to the box, which closes the circle.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The extra parentheses keep the macro from taking the commas in the list as separators of its
    // arguments.
    QCOMPARE(visited, (QStringList{"PushButton6", "PushButton3", "Text3"}));
    // Backwards from the box the circle leads to Cancel; the Tab that follows returns to the box,
    // where the typing goes on.
    QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), "PushButton3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    QTest::keyClicks(box, "a");
    QTest::keyClick(box, TextBox::typeTabKey.key(), TextBox::typeTabKey.keyboardModifiers());
    QTest::keyClicks(box, "b");
    // Checked before closing, so a wrong stored text can be told from wrong typing.
    QCOMPARE(box->boxText(), "a\tb");
    QCOMPARE(child<QPushButton>(dialog, "PushButton6")->toolTip(), "OK (Ctrl+Return)");

    // The key goes to the box and not to a button, so the box must not swallow it.
    QTest::keyClick(box, key.key(), key.keyboardModifiers());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.multilineText(), stored);
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots.
QTEST_MAIN(MultilineDialogTest)
#include "tst_multiline_dialog.moc"
