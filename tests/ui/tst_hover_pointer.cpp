/*
 * Moves the mouse along paths of named controls in the main window and the dialog, then checks two
 * things: the setting the window's pointer object holds, and the cursor the last control really
 * shows. The two can differ, as a text box shows its own text cursor while the setting is Default.
 * The order of a path matters, since controls without a rule keep what an earlier move set. The
 * last test sends moves while a tool waits in its prompt, when the busy pointer must hold.
 */
#include "app/main_window.h"
#include "common/application_folder.h"
#include "dialogs/multiline_dialog.h"
#include "support/window_fixture.h"
#include "support/cursor_fixture.h"
#include "support/modal_driver.h"
#include "ui/text_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace lexiweave;

// The pointer over the real windows, moved there with real mouse events.
class HoverPointerTest : public QObject
{
    Q_OBJECT

private slots:
    void mainWindow_data();
    void mainWindow();
    void dialog_data();
    void dialog();
    void handPictureFromFile();
    void busyPointerStaysWhileStartManipulatingWorks();
};

using Shape = WindowPointer::Shape;
// Lets the shape be a column type in the test tables and be fetched from them.
Q_DECLARE_METATYPE(Shape)

// Where a move lands on a control: a surface on a spot none of its controls
// covers, a text box inside its viewport, anything else in its middle.
static QPoint spotOn(QWidget *widget)
{
    // Near the bottom left corner: a surface 100 high is met at (3, 97).
    if (qobject_cast<QGroupBox *>(widget) || widget->isWindow())
        return QPoint(3, widget->height() - 3);
    return widget->rect().center();
}

// Moves the mouse over each named control of the window in turn, the way the
// platform delivers it: to the deepest widget under the pointer.
static void moveAlong(QWidget &window, const QStringList &path)
{
    for (const QString &name : path) {
        // findChild() looks at descendants and not at the window itself, so the window's own name
        // is handled apart.
        QWidget *widget = name == window.objectName() ? &window : window.findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        const QPoint spot = widget->mapTo(&window, spotOn(widget));
        // The spot has to belong to the control: childAt() may give the control, a direct child
        // such as a text box's viewport, or null when the window's bare surface is meant. A failed
        // check ends this helper but not the test that called it.
        QWidget *under = window.childAt(spot);
        QVERIFY2(under == widget || (under && under->parentWidget() == widget) || (!under && widget == &window),
                 qPrintable(name));
        QTest::mouseMove(&window, spot);
    }
}

// The pointer the user sees over the last control of the path.
static Qt::CursorShape shownOver(QWidget &window, const QString &name)
{
    QWidget *widget = name == window.objectName() ? &window : window.findChild<QWidget *>(name);
    // A scroll area's viewport covers its inside and has a cursor of its own, so that is the one
    // the user sees.
    if (auto *box = qobject_cast<QAbstractScrollArea *>(widget))
        widget = box->viewport();
    return widget->cursor().shape();
}

static void addPathColumns()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<Shape>("setting");
    QTest::addColumn<Qt::CursorShape>("shown");
}

void HoverPointerTest::mainWindow_data()
{
    addPathColumns();
    for (int i = 1; i <= 9; ++i) {
        const QString button = QStringLiteral("PushButton%1").arg(i);
        QTest::newRow(qPrintable(button)) << QStringList{"Form1", button} << Shape::Custom << Qt::PointingHandCursor;
    }
    // Coming from a button, where the hand was set, shows that the surface takes it back.
    for (const char *surface : {"Form1", "Frame1", "Frame2", "Frame3"})
        QTest::newRow(surface) << QStringList{"PushButton2", surface} << Shape::Default << Qt::ArrowCursor;
    // This box has a rule and resets the hand even straight from a button, unlike the dialog's
    // text box below.
    QTest::newRow("input box shows its text cursor") << QStringList{"PushButton4", "Text1"} << Shape::Default
                                                     << Qt::IBeamCursor;
    QTest::newRow("hand over the input box") << QStringList{"Text1", "PushButton4"} << Shape::Custom
                                             << Qt::PointingHandCursor;
    QTest::newRow("results box") << QStringList{"PushButton6", "Text2"} << Shape::Default << Qt::ArrowCursor;
    QTest::newRow("button to button") << QStringList{"PushButton6", "PushButton3"} << Shape::Custom
                                      << Qt::PointingHandCursor;
    // The selector has no rule: it shows what the last handled move set.
    QTest::newRow("selector straight from a button") << QStringList{"PushButton4", "cmbOperation"} << Shape::Custom
                                                     << Qt::PointingHandCursor;
    // The frame resets the hand first, and the selector then keeps Default.
    QTest::newRow("selector from inside its frame") << QStringList{"PushButton4", "Frame1", "cmbOperation"}
                                                    << Shape::Default << Qt::ArrowCursor;
}

void HoverPointerTest::mainWindow()
{
    QFETCH(QStringList, path);
    QFETCH(Shape, setting);
    QFETCH(Qt::CursorShape, shown);

    Form1 window(noHomePage());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    moveAlong(window, path);
    QCOMPARE(window.pointer().shape(), setting);
    if (path.last() != "Text2") // a disabled box shows the window's pointer, whatever its own
        QCOMPARE(shownOver(window, path.last()), shown);
}

void HoverPointerTest::dialog_data()
{
    addPathColumns();
    QTest::newRow("OK") << QStringList{"Form2", "PushButton6"} << Shape::Custom << Qt::PointingHandCursor;
    QTest::newRow("Cancel") << QStringList{"Form2", "PushButton3"} << Shape::Custom << Qt::PointingHandCursor;
    QTest::newRow("surface") << QStringList{"PushButton6", "Form2"} << Shape::Default << Qt::ArrowCursor;
    QTest::newRow("text box keeps its text cursor") << QStringList{"Form2", "Text3"} << Shape::Default
                                                    << Qt::IBeamCursor;
    // The box and the label have no rule of their own.
    QTest::newRow("text box straight from a button") << QStringList{"PushButton3", "Text3"} << Shape::Custom
                                                     << Qt::PointingHandCursor;
    QTest::newRow("label straight from a button") << QStringList{"PushButton6", "Label1"} << Shape::Custom
                                                  << Qt::PointingHandCursor;
    QTest::newRow("text box after the surface") << QStringList{"PushButton6", "Form2", "Text3"} << Shape::Default
                                                << Qt::IBeamCursor;
}

void HoverPointerTest::dialog()
{
    QFETCH(QStringList, path);
    QFETCH(Shape, setting);
    QFETCH(Qt::CursorShape, shown);

    Form2 dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    moveAlong(dialog, path);
    QCOMPARE(dialog.pointer().shape(), setting);
    QCOMPARE(shownOver(dialog, path.last()), shown);
}

void HoverPointerTest::handPictureFromFile()
{
    const QString folder = newApplicationFolder();
    // The hot spot given here, (4, 2), is found again in the cursors below, which shows that they
    // come from this file and are not the standard hand.
    writeInFolder(folder, "HAND-M.CUR", cursorFileBytes(4, 2));
    Form1 window(noHomePage(), folder);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    moveAlong(window, {"Form1", "PushButton9"});
    QCOMPARE(window.pointer().shape(), Shape::Custom);
    // The setting is Custom with or without the file, so the button's cursor itself has to be
    // looked at.
    const QCursor windowHand = window.findChild<QPushButton *>("PushButton9")->cursor();
    QCOMPARE(windowHand.shape(), Qt::BitmapCursor);
    QCOMPARE(windowHand.hotSpot(), QPoint(4, 2));
    window.hide();

    Form2 dialog(nullptr, folder);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    moveAlong(dialog, {"Form2", "PushButton6"});
    const QCursor dialogHand = dialog.findChild<QPushButton *>("PushButton6")->cursor();
    QCOMPARE(dialogHand.shape(), Qt::BitmapCursor);
    QCOMPARE(dialogHand.hotSpot(), QPoint(4, 2));
}

// A move sent straight to a control, as it would arrive when the busy work
// lets events through.
static void sendMove(QWidget *widget)
{
    if (auto *box = qobject_cast<QAbstractScrollArea *>(widget))
        widget = box->viewport();
    const QPoint spot = spotOn(widget);
    // Built by hand and sent directly, since an open modal prompt keeps ordinary mouse input from
    // the window behind it. sendEvent() returns after the move was handled, so the caller can read
    // the pointer at once.
    QMouseEvent move(QEvent::MouseMove, spot, widget->mapToGlobal(spot), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void HoverPointerTest::busyPointerStaysWhileStartManipulatingWorks()
{
    Form1 window(noHomePage());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Without text and a chosen tool the run would be refused before its prompt.
    window.findChild<TextBox *>("Text1")->setBoxText(u"a");
    auto *selector = window.findChild<QComboBox *>("cmbOperation");
    selector->setCurrentIndex(selector->findText("Remove Lines of Text Containing X"));
    const QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 9);

    // While the tool's prompt is open, moves over every button and surface.
    QList<Shape> settings;
    QList<Qt::CursorShape> shown;
    ModalDriver driver;
    // This step runs while the click further down is still inside the command, so the driver must
    // know it and the next one before that click.
    driver.act([&](QWidget *prompt) {
        // Text1 has to stay at index 2, which the cursor lookup in the loop relies on.
        QList<QWidget *> targets{&window, window.findChild<QWidget *>("Frame1"), window.findChild<QWidget *>("Text1")};
        for (QPushButton *button : buttons)
            targets.append(button);
        for (QWidget *target : targets) {
            sendMove(target);
            settings.append(window.pointer().shape());
            QWidget *shownOn = target == targets[2] ? static_cast<QAbstractScrollArea *>(target)->viewport() : target;
            shown.append(shownOn->cursor().shape());
        }
        // Rejecting the prompt lets the command go on; left open, it would keep the click from
        // returning.
        QMetaObject::invokeMethod(prompt, "reject");
    });
    driver.pressOk(); // "Done."
    QTest::mouseClick(window.findChild<QPushButton *>("PushButton2"), Qt::LeftButton);

    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(driver.seen()[0].className, "QInputDialog");
    // Window, frame and text box plus nine buttons make 12 moves.
    QCOMPARE(settings.size(), 12);
    QCOMPARE(settings, QList<Shape>(12, Shape::Busy));
    QCOMPARE(shown, QList<Qt::CursorShape>(12, Qt::WaitCursor));

    // The command is over: the hand comes back, the text cursor too.
    QCOMPARE(window.pointer().shape(), Shape::Default);
    // The hand returns with the next move onto a button, not by itself when the command ends.
    moveAlong(window, {"Form1", "PushButton2"});
    QCOMPARE(window.pointer().shape(), Shape::Custom);
    QCOMPARE(shownOver(window, "PushButton2"), Qt::PointingHandCursor);
    moveAlong(window, {"Text1"});
    QCOMPARE(shownOver(window, "Text1"), Qt::IBeamCursor);
}

QTEST_MAIN(HoverPointerTest)
#include "tst_hover_pointer.moc"
