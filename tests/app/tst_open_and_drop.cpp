/*
 * Checks how the main window takes a file that reaches it from outside, by a direct load call or
 * by a drop. init() builds a fresh window before each test row and cleanup() destroys it, while
 * one temporary folder serves the whole run. The drop tests go through drop() or dropAction(),
 * which send the drag events straight to a widget and report the action it answered with. The text
 * in the input box then shows whether the file was loaded.
 */
#include "app/main_window.h"
#include "support/modal_driver.h"
#include "support/window_fixture.h"

#include <QAbstractScrollArea>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace lexiweave;

// Files opened from outside the window: the program's FILE argument ("Open
// with" in a file manager) and files dropped on the window or the input box.
// Both load as "Load Text From File" does once a file is chosen.
class OpenAndDropTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // QtTest takes a slot named like a test plus _data as its table, and runs the test once for
    // each row with init() before and cleanup() after it.
    void openFile_data();
    void openFile();
    void droppedFileIsLoaded_data();
    void droppedFileIsLoaded();
    void droppedTextIsNotAFile();
    void droppedFileIsCopiedNotMoved_data();
    void droppedFileIsCopiedNotMoved();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Drops the data on the widget as a file manager's drag would end.
    static bool drop(QWidget &target, QMimeData &data);
    // The same from a source that offers those actions, with those keys
    // held: the action the drop answers with, IgnoreAction when refused.
    static Qt::DropAction dropAction(QWidget &target, QMimeData &data, Qt::DropActions offered,
                                     Qt::KeyboardModifiers modifiers);

    // Outlives the single rows, so a file written by one row is still there for the next;
    // writeFile() truncates what it finds under the same name.
    QTemporaryDir m_folder;
    std::unique_ptr<Form1> m_window;
};

void OpenAndDropTest::init()
{
    m_window = std::make_unique<Form1>(noHomePage());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void OpenAndDropTest::cleanup()
{
    m_window.reset();
}

QString OpenAndDropTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

bool OpenAndDropTest::drop(QWidget &target, QMimeData &data)
{
    return dropAction(target, data, Qt::CopyAction, Qt::NoModifier) != Qt::IgnoreAction;
}

Qt::DropAction OpenAndDropTest::dropAction(QWidget &target, QMimeData &data, Qt::DropActions offered,
                                           Qt::KeyboardModifiers modifiers)
{
    const QPoint middle = target.rect().center();
    // A new drag event starts out as not accepted, so acceptance can come only from the target.
    // sendEvent() delivers at once, which lets the answer be read on the next line.
    QDragEnterEvent enter(middle, offered, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(middle, offered, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&target, &move);
    // Entering and moving must answer with the same action; a difference counts as a refusal here.
    if (!move.isAccepted() || move.dropAction() != enter.dropAction())
        return Qt::IgnoreAction;
    QDropEvent dropped(middle, offered, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&target, &dropped);
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
}

void OpenAndDropTest::openFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("expectedInput");
    QTest::addColumn<QString>("reportSays");

    QTest::newRow("UTF-8 with LF") << QByteArray("caf\xC3\xA9\nb") << true << "café\r\nb" << "";
    // The length 4 is given because the bytes hold a zero: without it the array would stop after
    // "x" and lose half of that character. The mark FF FE stays in the box as U+FEFF.
    QTest::newRow("UTF-16 after its mark") << QByteArray("\xFF\xFEx\0", 4) << true << QString(QChar(0xFEFF)) + u'x' << "";
    QTest::newRow("missing file keeps the box") << QByteArray() << false << "typed" << "File not found";
}

void OpenAndDropTest::openFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(QString, expectedInput);
    QFETCH(QString, reportSays);

    // Typed first, so that a load that works must replace "typed" and one that fails must leave
    // it.
    QTest::keyClicks(child<QWidget>(*m_window, "Text1"), QStringLiteral("typed"));
    const QString path = exists ? writeFile(QStringLiteral("in.txt"), bytes) : m_folder.filePath(QStringLiteral("gone.txt"));
    ModalDriver driver;
    // The answer is set up before the load, because the report comes up inside loadTextFile().
    if (!reportSays.isEmpty())
        driver.pressOk();
    m_window->loadTextFile(path);

    QCOMPARE(driver.pending(), 0);
    QCOMPARE(m_window->inputText(), expectedInput);
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
    if (!reportSays.isEmpty()) {
        QCOMPARE(driver.seen().size(), 1);
        const QString &text = driver.seen()[0].text;
        QVERIFY2(text.contains(reportSays), qPrintable(text));
        // The report names the button's handler although no button was pressed here: the wording
        // is the same however the load began.
        QVERIFY2(text.contains(QStringLiteral("in Lexiweave2021/08/31.Form1.PushButton4_Click at line 112\n")),
                 qPrintable(text));
    }
}

void OpenAndDropTest::droppedFileIsLoaded_data()
{
    QTest::addColumn<bool>("onInputBox");
    QTest::newRow("on the input box") << true;
    QTest::newRow("on the window") << false;
}

void OpenAndDropTest::droppedFileIsLoaded()
{
    QFETCH(bool, onInputBox);

    const QString path = writeFile(QStringLiteral("dropped.txt"), QByteArray("one\r\ntwo"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // A scroll area gets its drag events through its viewport, so the drop on the box is sent
    // there.
    QWidget &target = onInputBox ? *child<QAbstractScrollArea>(*m_window, "Text1")->viewport()
                                 : static_cast<QWidget &>(*m_window);
    QVERIFY(drop(target, data));
    QCOMPARE(m_window->inputText(), "one\r\ntwo");
}

void OpenAndDropTest::droppedTextIsNotAFile()
{
    // Dragged text is the box's own business: nothing is read from a file.
    QMimeData data;
    // Text that looks like a path, but with no URL in the data: the window must refuse it and the
    // box stay empty.
    data.setText(QStringLiteral("/etc/hostname"));
    QVERIFY(!drop(*m_window, data));
    QCOMPARE(m_window->inputText(), QString());
}

void OpenAndDropTest::droppedFileIsCopiedNotMoved_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");

    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("copy, move or link") << all << int(Qt::NoModifier) << int(Qt::CopyAction);
    // Shift makes Qt propose a move, yet the answer must still be a copy.
    QTest::newRow("Shift asks for a move") << all << int(Qt::ShiftModifier) << int(Qt::CopyAction);
    // No copy is on offer, so the drop is refused and the box stays empty.
    QTest::newRow("a source that only moves") << int(Qt::MoveAction) << int(Qt::NoModifier) << int(Qt::IgnoreAction);
}

// A file manager told that the file was moved deletes the user's file.
void OpenAndDropTest::droppedFileIsCopiedNotMoved()
{
    QFETCH(int, offered);
    QFETCH(int, modifiers);
    QFETCH(int, expected);

    const QString path = writeFile(QStringLiteral("dragged.txt"), QByteArray("kept"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget &target = *child<QAbstractScrollArea>(*m_window, "Text1")->viewport();
    QCOMPARE(int(dropAction(target, data, Qt::DropActions(offered), Qt::KeyboardModifiers(modifiers))), expected);
    QCOMPARE(m_window->inputText(), expected == Qt::IgnoreAction ? QString() : QStringLiteral("kept"));
}

QTEST_MAIN(OpenAndDropTest)
#include "tst_open_and_drop.moc"
