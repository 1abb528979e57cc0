/*
 * Presses the window's buttons as a user would and compares the boxes, files, clipboard and
 * messages afterwards. Each test gets a new window, application folder and temporary folder from
 * init(). A click comes back only after the command and its dialogs are done, so a test queues its
 * answers on a ModalDriver first, in the order in which the dialogs will appear. While answering,
 * the helpers note what was on the screen in m_fileDialogs and m_pointersDuringMessages, and the
 * test reads those and driver.seen() after the click.
 */
#include "app/main_window.h"
#include "common/application_folder.h"
#include "common/build_settings.h"
#include "support/cli_runner.h"
#include "support/window_fixture.h"
#include "support/modal_driver.h"
#include "ui/application_title.h"
#include "ui/message_box.h"
#include "ui/text_box.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace lexiweave;

namespace {

// What the test saw of a file dialog while it was open.
struct FileDialogSeen
{
    QString title;
    QStringList nameFilters;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    // Starts as true so that a description never filled in fails the check for Qt's own dialog.
    bool nativeDialog = true;
    QString folder;
    QString typedName; // what the file name box held when it opened
};

// Needs Qt's own dialog, whose file name box is a child called "fileNameEdit". Call it before
// typing into that box, or typedName holds the typed path instead of what the command put there.
FileDialogSeen describe(QFileDialog &dialog)
{
    return {dialog.windowTitle(),
            dialog.nameFilters(),
            dialog.acceptMode(),
            dialog.fileMode(),
            !dialog.testOption(QFileDialog::DontUseNativeDialog),
            dialog.directory().absolutePath(),
            dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text()};
}

// The line of a shown report that names the procedure and the step.
QString shownReportPlace(const QString &shownText)
{
    // Sections count from 0, so this is the second line: the first holds the message, such as
    // "File not found: ...", the second begins with "in" and ends with the step's number.
    return shownText.section(u'\n', 1, 1);
}

// A file that cannot be opened gives a marker text instead of empty bytes, so that a comparison
// with an empty file does not pass by mistake.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Makes the file or replaces its content, and has it closed on return, so that the window reads
// all of it. A failed check leaves this helper only: the test is marked as failed but its next
// lines still run.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Tries it out instead of reading the permission bits, since those do not hold root back. The
// probe is removed again, so the folder stays as it was.
bool canCreateFileIn(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

// Writes beyond the limit fail as on a full disk, for as long as this lives.
class FileSizeLimit
{
public:
    // The limit counts for the whole process, in bytes of file size, so it should live no longer
    // than the command under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit is lowered. The hard one stays, as a process without privileges
        // could not raise it again afterwards.
        const rlimit limited{bytes, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // else the write kills the process
    }
    ~FileSizeLimit()
    {
        // The limit goes first, while the signal is still ignored; the other way round, a write in
        // between could end the process.
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

// Stands for another program that takes the clipboard back whenever anyone
// else changes it, for as long as it lives.
class ClipboardHolder
{
public:
    ClipboardHolder()
    {
        m_connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] {
            // The setText() below changes the clipboard too and comes back here; without this the
            // handler would call itself without end.
            if (m_taking)
                return;
            // Counts the changes made by others only, one for each time the clipboard was taken
            // back.
            ++m_takenBack;
            m_taking = true;
            QGuiApplication::clipboard()->setText(QStringLiteral("held by another program"));
            m_taking = false;
        });
    }
    // The handler holds a pointer to this object and the clipboard lives on, so the connection has
    // to end here.
    ~ClipboardHolder() { QObject::disconnect(m_connection); }
    int takenBack() const { return m_takenBack; }

private:
    QMetaObject::Connection m_connection;
    bool m_taking = false;
    int m_takenBack = 0;
};

// The filters as the dialog shows them, which differ from the form the commands pass: see
// dialogSettingsAndFilters_data().
const QString textFilesFilter = QStringLiteral("Text Files (*.txt)");
const QString allFilesFilter = QStringLiteral("All Files (*)");
// Put into the box before a command that must leave it alone. The line break is a CR LF, so that a
// change of line breaks would show as well.
const QString typedBefore = QStringLiteral("typed before\r\nsecond line");

} // namespace

// The load, clear, save, copy and help buttons of the real window, with real
// files, the real file dialog and the real clipboard.
class InputResultsCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cancellingTheOpenDialogChangesNothing();
    void load_data();
    void load();
    void loadsAHundredMegabyteFile();
    void loadSample();
    void installedWindowLoadsTheSampleFromItsDataFolder();
    void missingSampleKeepsTheText();

    void clearText();
    void fillingTheInputBoxIsOneUndoStep_data();
    void fillingTheInputBoxIsOneUndoStep();
    void clearResults();
    void helpNamesTheSupportAddress();

    void save_data();
    void save();
    void cancellingTheSaveDialogWritesNothing();
    void fullDiskNeverDestroysTheOldFile_data();
    void fullDiskNeverDestroysTheOldFile();
    void dialogKeepsItsSettingsBetweenCommands();
    void dialogSettingsAndFilters_data();
    void dialogSettingsAndFilters();

    void copy_data();
    void copy();
    void copyFailsWhileAnotherProgramHoldsTheClipboard();

private:
    template<typename Widget>
    Widget *child(const char *name) const
    {
        // The leading :: reaches the fixture's function; without it the name would mean this
        // member again.
        return ::child<Widget>(*m_window, name);
    }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    TextBox *inputBox() const { return child<TextBox>("Text1"); }
    QString path(const QString &name) const { return m_folder->filePath(name); }
    // A sample text as the input box holds it: every line break a CR LF.
    static QString sampleAsLoaded(const QString &file)
    {
        const QByteArray sample = fileBytes(file);
        if (sample.isEmpty())
            return QStringLiteral("(no sample at %1)").arg(file);
        QString text = QString::fromUtf8(sample);
        // CR LF is first cut down to LF, or its LF would be replaced too and give CR CR LF.
        // "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    }

    // Queues the next file dialog: type the path, accept, then run afterAccept
    // (the dialog has closed, the command has not yet gone on).
    void chooseFile(ModalDriver &driver, const QString &path, std::function<void()> afterAccept = {});
    void cancelFileDialog(ModalDriver &driver);
    // Queues an answer to a message box, noting the window's pointer meanwhile.
    void answerMessage(ModalDriver &driver, QMessageBox::StandardButton button = QMessageBox::Ok);

    QString m_applicationFolder;
    std::unique_ptr<Form1> m_window;
    // Files a test makes or saves go in here, apart from the application folder, so a test can
    // list it to see what a command has written.
    std::unique_ptr<QTemporaryDir> m_folder;
    // One entry for each file dialog handled by chooseFile() or cancelFileDialog(), in the order
    // shown. Messages are not in it, so its indexes differ from those of driver.seen().
    QList<FileDialogSeen> m_fileDialogs;
    // The window's pointer at each message answered through answerMessage(), noted before the
    // answer.
    QList<WindowPointer::Shape> m_pointersDuringMessages;
};

// Qt Test runs this before each test function, and before each data row of one, on the same test
// object. That is why the lists of the last run are emptied here.
void InputResultsCommandsTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_fileDialogs.clear();
    m_pointersDuringMessages.clear();
    // The window's own folder holds a copy of the built sample text.
    m_applicationFolder = newApplicationFolder();
    // A copy, so that a test can delete the sample without taking it from the others.
    QVERIFY(QFile::copy(programFolder() + QStringLiteral("/Sample.txt"),
                        applicationFile(m_applicationFolder, QStringLiteral("Sample.txt"))));
    m_window = std::make_unique<Form1>(noHomePage(), m_applicationFolder);
    m_window->show();
    // Typed keys and focus need an active window, and showing it does not make it active at once.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Runs after each test or data row, also when a check in it failed or it was skipped, so it must
// cope with whatever state the test left.
void InputResultsCommandsTest::cleanup()
{
    // The window goes first, while the folder its commands worked in is still there.
    m_window.reset();
    if (m_folder) {
        // Folders made unusable by a test must be removable again.
        QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The folder itself had to be opened up first, or its entries could not be listed. One
        // level is enough: what the tests lock lies directly in it.
        for (const QFileInfo &entry : QDir(m_folder->path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QFile::setPermissions(entry.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    m_folder.reset();
}

void InputResultsCommandsTest::chooseFile(ModalDriver &driver, const QString &path, std::function<void()> afterAccept)
{
    // The action runs during a later click, when this function has long returned, so the path and
    // afterAccept are captured as copies.
    driver.act([this, path, afterAccept](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        // Something else came up where a file dialog was expected, perhaps an error report. It is
        // dismissed so that the click can return and the test fail at its checks instead of
        // hanging.
        if (!dialog) {
            qobject_cast<QDialog *>(widget)->reject();
            return;
        }
        // Noted before the box is cleared, while the dialog is still as the command opened it.
        m_fileDialogs.append(describe(*dialog));
        auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        nameBox->clear();
        QTest::keyClicks(nameBox, path);
        // Typing a path can open the list of completions, a popup that would take the coming click
        // for itself.
        if (QWidget *completions = QApplication::activePopupWidget())
            completions->close();
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        // The accepting button depends on the mode, and asking the button box for the other one
        // would give null.
        const auto accept = dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open;
        // Clicked from a fresh event: a question the dialog asks meanwhile
        // must be answerable by the driver, which does not act while acting.
        QTimer::singleShot(0, dialog, [button = buttons->button(accept), afterAccept] {
            QTest::mouseClick(button, Qt::LeftButton);
            // Accepting only tells the dialog's event loop to end, and that happens after this
            // handler returns. So a file can still be removed or swapped here before the command
            // touches it.
            if (afterAccept)
                afterAccept();
        });
    });
}

// Cancel can be clicked straight from the action, unlike the accepting button in chooseFile(),
// because no further question follows it.
void InputResultsCommandsTest::cancelFileDialog(ModalDriver &driver)
{
    driver.act([this](QWidget *widget) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget)) {
            m_fileDialogs.append(describe(*dialog));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        } else {
            qobject_cast<QDialog *>(widget)->reject();
        }
    });
}

void InputResultsCommandsTest::answerMessage(ModalDriver &driver, QMessageBox::StandardButton button)
{
    driver.act([this, button](QWidget *widget) {
        m_pointersDuringMessages.append(m_window->pointer().shape());
        // Taken before the answer, since the box may be gone after it. It is the window the
        // message belongs to, which can be the file dialog itself, and it is watched because the
        // answer may close that too.
        const QPointer<QWidget> owner = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
        auto *box = qobject_cast<QMessageBox *>(widget);
        // A message without the expected button is dismissed instead, so that the click under test
        // still returns and the checks can fail.
        if (box && box->button(button))
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        else
            qobject_cast<QDialog *>(widget)->reject();
        // Offscreen there is no window manager to hand the focus back to a
        // dialog that asked a question and stays open.
        if (owner && owner->isVisible())
            owner->activateWindow();
    });
}

void InputResultsCommandsTest::cancellingTheOpenDialogChangesNothing()
{
    // Text is put in first, as an empty box could not show whether the cancelled command had
    // emptied it.
    inputBox()->setBoxText(typedBefore);
    ModalDriver driver;
    cancelFileDialog(driver);
    click("PushButton4");

    QCOMPARE(driver.seen().size(), 1); // the dialog only: no message, no report
    QCOMPARE(m_fileDialogs.size(), 1);
    const FileDialogSeen &seen = m_fileDialogs[0];
    QCOMPARE(seen.title, "Select single file");
    QCOMPARE(seen.nameFilters, (QStringList{textFilesFilter, allFilesFilter}));
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(seen.fileMode, QFileDialog::ExistingFile);
    QVERIFY(!seen.nativeDialog);
    QCOMPARE(seen.typedName, QString());
    QCOMPARE(m_window->inputText(), typedBefore);
    // The busy pointer must not stay behind when a command ends early.
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
}

// Each row is a file's bytes and the text the box must hold after loading them. The rows with a
// mishap expect the old text and a report.
void InputResultsCommandsTest::load_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("mishap"); // what happens to the file once the dialog has closed
    QTest::addColumn<QString>("expectedInput");
    QTest::addColumn<QString>("reportSays"); // empty: no report

    QTest::newRow("UTF-8 text with CR LF") << "a.txt" << QByteArray("one\r\ntwo \xC3\xA9") << ""
                                           << QString::fromUtf8("one\r\ntwo é") << "";
    QTest::newRow("LF and lone CR become line breaks") << "b.txt" << QByteArray("a\nb\rc") << "" << "a\r\nb\r\nc" << "";
    // E9 followed by a space is not valid UTF-8, so the bytes are read as Windows-1252, where E9
    // is é and 80 is the euro sign.
    QTest::newRow("Windows-1252 text") << "c.txt" << QByteArray("caf\xE9 \x80") << "" << QString::fromUtf8("café €") << "";
    // E9 at the very end could be the start of a longer UTF-8 character that was cut off; it must
    // still come out as é.
    QTest::newRow("Windows-1252 ending in a letter that begins UTF-8") << "c2.txt" << QByteArray("caf\xE9") << ""
                                                                       << QString::fromUtf8("café") << "";
    // FE is also the first byte of a UTF-16 mark, but no FF follows. The literal is split because
    // the compiler would read the "e" of "etta" as another hex digit.
    QTest::newRow("Windows-1252 beginning with thorn") << "c3.txt" << QByteArray("\xFE" "etta") << ""
                                                       << QString::fromUtf8("þetta") << "";
    // The length is given because the content holds zero bytes, at which the literal would
    // otherwise end. The mark stays in the text as its first character.
    QTest::newRow("UTF-16 with byte-order mark") << "d.txt" << QByteArray("\xFF\xFE" "A\0B\0", 6) << ""
                                                 << QChar(0xFEFF) + QStringLiteral("AB") << "";
    QTest::newRow("0 bytes reads as \"empty file\"") << "e.txt" << QByteArray() << "" << "empty file" << "";
    QTest::newRow("name without a dot") << "notes" << QByteArray("plain") << "" << "plain" << "";
    // The file has to vanish after the dialog has closed, as the dialog would not accept the name
    // of a file that is not there.
    QTest::newRow("vanished after the dialog keeps the text") << "gone.txt" << QByteArray("x") << "remove"
                                                              << typedBefore << "File not found";
    QTest::newRow("replaced by a folder after the dialog") << "folder.txt" << QByteArray("x") << "folder"
                                                           << typedBefore << "is a folder";
    QTest::newRow("no read permission") << "locked.txt" << QByteArray("secret") << "unreadable" << typedBefore
                                        << "Cannot open";
}

void InputResultsCommandsTest::load()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, mishap);
    QFETCH(QString, expectedInput);
    QFETCH(QString, reportSays);

    const QString file = path(name);
    writeBytes(file, content);
    // This mishap is set up before the dialog, unlike the other two, which afterAccept brings
    // about once the file has been chosen.
    if (mishap == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(file, {}));
        // Root can open the file all the same, and then the row would test nothing.
        if (QFile(file).open(QIODevice::ReadOnly))
            QSKIP("This user reads files without read permission (root): no unreadable file can be made here");
    }
    inputBox()->setBoxText(typedBefore);

    ModalDriver driver;
    chooseFile(driver, file, [&] {
        if (mishap == QLatin1String("remove") || mishap == QLatin1String("folder"))
            QFile::remove(file);
        // The file had to be removed first, since a folder cannot be made under a name that is
        // taken.
        if (mishap == QLatin1String("folder"))
            QDir().mkdir(file);
    });
    // Queued behind the file dialog because the report comes after it, and only where one is
    // expected.
    if (!reportSays.isEmpty())
        answerMessage(driver);
    click("PushButton4");

    // An answer left over means that a dialog the test counted on never appeared.
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(m_window->inputText(), expectedInput);
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
    if (reportSays.isEmpty()) {
        QCOMPARE(driver.seen().size(), 1);
        return;
    }
    // The first is the file dialog, the second the report.
    QCOMPARE(driver.seen().size(), 2);
    const ModalDriver::Seen &report = driver.seen()[1];
    QCOMPARE(report.title, "Application Error");
    QVERIFY2(report.text.contains(reportSays), qPrintable(report.text));
    QCOMPARE(shownReportPlace(report.text), "in Lexiweave2021/08/31.Form1.PushButton4_Click at line 112");
    // The report is shown while the command is still at work, so the pointer is busy during it and
    // back to Default afterwards, as checked above.
    QCOMPARE(m_pointersDuringMessages, QList{WindowPointer::Shape::Busy});
}

void InputResultsCommandsTest::loadsAHundredMegabyteFile()
{
    // 100 MiB in lines of 1 KiB.
    QByteArray line(1022, 'x');
    line.append("\r\n");
    // 1022 letters and a CR LF make 1024 bytes, and 102400 such lines make 104857600.
    const QByteArray content = line.repeated(100 * 1024);
    const QString file = path(QStringLiteral("big.txt"));
    writeBytes(file, content);

    ModalDriver driver;
    chooseFile(driver, file);
    click("PushButton4");

    QCOMPARE(driver.seen().size(), 1);
    TextBox &loaded = *inputBox();
    // The text ends in a line break, and the empty line behind it counts too: 102401.
    QCOMPARE(loaded.lines(), 100 * 1024 + 1);
    QCOMPARE(loaded.length(), content.size()); // stored as read, CR LF included
    // Lines count from 0 and the last one is empty, so the last full line is two below the count,
    // number 102399.
    QCOMPARE(loaded.text(loaded.lines() - 2), QString(1022, u'x') + QStringLiteral("\r\n"));
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
}

void InputResultsCommandsTest::loadSample()
{
    inputBox()->setBoxText(typedBefore);
    ModalDriver driver;
    click("PushButton8");

    // The sample is loaded without a file dialog or message, so nothing at all may have been
    // shown.
    QCOMPARE(driver.seen().size(), 0);
    QCOMPARE(m_window->inputText(), sampleAsLoaded(applicationFile(m_applicationFolder, QStringLiteral("Sample.txt"))));
}

void InputResultsCommandsTest::installedWindowLoadsTheSampleFromItsDataFolder()
{
    // <prefix>/lib/lexiweave holds the program; the sample is in <prefix>/share/lexiweave.
    const QString programFolder = path(QStringLiteral("usr/lib/lexiweave"));
    const QString dataFolder = path(QStringLiteral("usr/share/lexiweave"));
    QVERIFY(QDir().mkpath(programFolder) && QDir().mkpath(dataFolder));
    QVERIFY(QFile::copy(applicationFile(m_applicationFolder, QStringLiteral("Sample.txt")),
                        applicationFile(dataFolder, QStringLiteral("Sample.txt"))));
    // Replaces the window made by init(), whose own folder holds a sample. The new program folder
    // is empty, so the text can come from the data folder only.
    m_window = std::make_unique<Form1>(noHomePage(), programFolder);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    ModalDriver driver;
    click("PushButton8");

    QCOMPARE(driver.seen().size(), 0);
    QCOMPARE(m_window->inputText(), sampleAsLoaded(applicationFile(dataFolder, QStringLiteral("Sample.txt"))));
}

void InputResultsCommandsTest::missingSampleKeepsTheText()
{
    const QString sample = applicationFile(m_applicationFolder, QStringLiteral("Sample.txt"));
    // The copy made by init() is what goes, not the built sample.
    QVERIFY(QFile::remove(sample));

    inputBox()->setBoxText(typedBefore);
    ModalDriver driver;
    answerMessage(driver);
    click("PushButton8");

    QCOMPARE(m_window->inputText(), typedBefore);
    QCOMPARE(driver.seen().size(), 1);
    const ModalDriver::Seen &report = driver.seen()[0];
    QCOMPARE(report.title, "Application Error");
    // The report has to name the full path, so that a user can see where the sample was looked
    // for.
    QVERIFY2(report.text.startsWith(QStringLiteral("File not found: \"%1\"\n").arg(sample)), qPrintable(report.text));
    QCOMPARE(shownReportPlace(report.text), "in Lexiweave2021/08/31.Form1.PushButton8_Click at line 100");
}

void InputResultsCommandsTest::clearText()
{
    inputBox()->setBoxText(typedBefore);
    // The results are filled too, to show that clearing one box leaves the other alone.
    m_window->setResultsText(QStringLiteral("results"));
    ModalDriver driver;
    click("PushButton1");
    QVERIFY(m_window->inputIsEmpty());
    QCOMPARE(m_window->resultsText(), "results");
    QCOMPARE(driver.seen().size(), 0);
}

// An empty command means that loadTextFile() is called directly, without a button. Rows with 0
// lines belong to commands that do not read the test's file.
void InputResultsCommandsTest::fillingTheInputBoxIsOneUndoStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("fileLines");
    QTest::newRow("Clear Text") << "PushButton1" << 0;
    QTest::newRow("Load Text From Text File") << "PushButton4" << 3;
    QTest::newRow("Load Sample/Example Text") << "PushButton8" << 0;
    QTest::newRow("a file dropped or opened") << "" << 3;
    QTest::newRow("a file of 20 MB") << "" << 400000;
}

// Every editor makes these one step of its undo: Ctrl+Z brings back what was
// typed, Ctrl+Shift+Z and Ctrl+Y put the new text back.
void InputResultsCommandsTest::fillingTheInputBoxIsOneUndoStep()
{
    QFETCH(QString, command);
    QFETCH(int, fileLines);
    const QString file = path(QStringLiteral("in.txt"));
    writeBytes(file, QByteArray("a line of text, 0123456789, 0123456789.\r\n").repeated(fileLines));

    TextBox *box = inputBox();
    box->setFocus();
    // Typed with keys instead of setBoxText(), so that the undo history holds real typing for the
    // filling to come on top of.
    QTest::keyClicks(box, QStringLiteral("typed"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("by hand"));
    const QString typed = m_window->inputText();
    QCOMPARE(typed, "typed\r\nby hand");

    ModalDriver driver;
    if (command.isEmpty()) {
        m_window->loadTextFile(file);
    } else {
        // Of the three buttons this one alone asks for a file; an answer queued for the others
        // would stay pending and fail the check below.
        if (command == u"PushButton4")
            chooseFile(driver, file);
        click(qPrintable(command));
    }
    QCOMPARE(driver.pending(), 0);
    const QString filled = m_window->inputText();
    // If the command had changed nothing, the undo checks below could pass without any undo.
    QVERIFY(filled != typed);

    // The click may have moved the focus to the button, and the keys are meant for the box.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_window->inputText(), typed);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_window->inputText(), filled);
    // Undone once more, so that Ctrl+Y has something to put back as well.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_window->inputText(), typed);
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_window->inputText(), filled);
    // Typing goes on being undone after it.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    // The undo before took back the filling; this one reaches the typing beneath it, which must
    // not have been lost from the history.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    // Just shorter, since how much typing one undo takes back is left to the editor.
    QVERIFY(m_window->inputText().size() < typed.size());
}

void InputResultsCommandsTest::clearResults()
{
    inputBox()->setBoxText(typedBefore);
    m_window->setResultsText(QStringLiteral("results\r\nmore"));
    ModalDriver driver;
    click("PushButton5");
    QCOMPARE(m_window->resultsText(), QString());
    // The results are checked twice: as the window keeps them, with CR LF, and as the box on the
    // screen shows them.
    QVERIFY(child<QPlainTextEdit>("Text2")->document()->isEmpty());
    QCOMPARE(m_window->inputText(), typedBefore);
    QCOMPARE(driver.seen().size(), 0);
}

void InputResultsCommandsTest::helpNamesTheSupportAddress()
{
    ModalDriver driver;
    answerMessage(driver);
    click("PushButton7");
    QCOMPARE(driver.seen().size(), 1);
    const ModalDriver::Seen &help = driver.seen()[0];
    QCOMPARE(help.className, "QMessageBox");
    QCOMPARE(help.title, applicationTitle());
    QCOMPARE(help.icon, int(QMessageBox::NoIcon));
    // The address comes from the build's settings, so only the words around it are fixed here.
    QCOMPARE(help.text, QStringLiteral("Email ") + supportAddress() + QStringLiteral(" to have features added."));
}

// Null and empty byte arrays differ here: QByteArray() stands for no file at all, whereas an empty
// but non-null one would stand for a file of 0 bytes.
void InputResultsCommandsTest::save_data()
{
    QTest::addColumn<QString>("target");     // in the temporary folder unless absolute
    QTest::addColumn<QByteArray>("existing"); // null: no file there before
    QTest::addColumn<QString>("mishap");
    QTest::addColumn<QByteArray>("expectedFile"); // null: nothing there after
    QTest::addColumn<QString>("reportSays");

    const QByteArray old("old content\r\n");
    // The bytes are compared exactly: line breaks stay CR LF, é becomes the two bytes C3 A9, and
    // no byte-order mark is put in front.
    QTest::newRow("new file keeps CR LF") << "new.txt" << QByteArray() << "" << QByteArray("r1\r\nr2 \xC3\xA9") << "";
    QTest::newRow("existing file replaced after Yes") << "old.txt" << old << "answer Yes"
                                                      << QByteArray("r1\r\nr2 \xC3\xA9") << "";
    QTest::newRow("existing file kept after No") << "old.txt" << old << "answer No" << old << "";
    QTest::newRow("folder that does not exist") << "missing/out.txt" << QByteArray() << "" << QByteArray()
                                                << "Cannot write";
    QTest::newRow("folder without write permission") << "locked/out.txt" << QByteArray() << "lock folder"
                                                     << QByteArray() << "Cannot write";
    QTest::newRow("target became a folder after the dialog") << "late.txt" << QByteArray() << "folder"
                                                             << QByteArray() << "not an ordinary file";
}

void InputResultsCommandsTest::save()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, existing);
    QFETCH(QString, mishap);
    QFETCH(QByteArray, expectedFile);
    QFETCH(QString, reportSays);

    const QString file = QDir::isAbsolutePath(target) ? target : path(target);
    if (!existing.isNull())
        writeBytes(file, existing);
    const QString folder = QFileInfo(file).path();
    bool madeImmutable = false;
    // Set up before the folder is locked, because a skip or a failed check leaves the function
    // early. An immutable folder could not be removed by cleanup(); the flag is captured by
    // reference, so its later value counts.
    const auto unlock = qScopeGuard([&] {
        if (madeImmutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    });
    if (mishap == QLatin1String("lock folder")) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (canCreateFileIn(folder)) {
            // Root ignores permissions, but not the immutable attribute.
            madeImmutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
            // Tried again, as chattr may be missing or the file system may not know the attribute.
            if (canCreateFileIn(folder))
                QSKIP("No folder that this user cannot write into can be made here (root, no chattr)");
        }
    }
    m_window->setResultsText(QString::fromUtf8("r1\r\nr2 é"));

    ModalDriver driver;
    chooseFile(driver, file, [&] {
        // The target is an unused name while the dialog is open, so the dialog asks nothing, and
        // the command then finds a folder there.
        if (mishap == QLatin1String("folder"))
            QDir().mkdir(file);
    });
    if (mishap.startsWith(QLatin1String("answer "))) {
        // The order of answers follows the screen: the file dialog, its question about replacing,
        // and after No the same dialog again, now cancelled.
        answerMessage(driver, mishap.endsWith(QLatin1String("Yes")) ? QMessageBox::Yes : QMessageBox::No);
        if (mishap.endsWith(QLatin1String("No")))
            cancelFileDialog(driver); // the dialog stays open for another name
    }
    if (!reportSays.isEmpty())
        answerMessage(driver);
    click("PushButton6");

    QCOMPARE(driver.pending(), 0);
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
    QCOMPARE(m_fileDialogs[0].title, "Save");
    QCOMPARE(m_fileDialogs[0].acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(m_fileDialogs[0].nameFilters, (QStringList{textFilesFilter, allFilesFilter}));
    // This case comes first: its row expects no file, yet the folder made by the test does exist
    // under that name.
    if (mishap == QLatin1String("folder"))
        QVERIFY(QFileInfo(file).isDir());
    else if (expectedFile.isNull())
        QVERIFY(!QFileInfo::exists(file));
    else
        QCOMPARE(fileBytes(file), expectedFile);

    if (mishap.startsWith(QLatin1String("answer "))) {
        // The question follows the first file dialog, so it is the second thing seen.
        const ModalDriver::Seen &question = driver.seen()[1];
        QCOMPARE(question.className, "QMessageBox");
        QVERIFY2(question.text.contains(QStringLiteral("already exists")), qPrintable(question.text));
    }
    if (reportSays.isEmpty()) {
        // How many dialogs were seen depends on the row, so it is the absence of an error report
        // that is checked, not a count.
        QVERIFY(std::none_of(driver.seen().cbegin(), driver.seen().cend(),
                             [](const ModalDriver::Seen &seen) { return seen.title == QLatin1String("Application Error"); }));
        return;
    }
    // The report is the last thing shown, whatever came before it.
    const ModalDriver::Seen &report = driver.seen().constLast();
    QCOMPARE(report.title, "Application Error");
    QVERIFY2(report.text.contains(reportSays), qPrintable(report.text));
    QCOMPARE(shownReportPlace(report.text), "in Lexiweave2021/08/31.Form1.PushButton6_Click at line 122");
    QCOMPARE(m_pointersDuringMessages.constLast(), WindowPointer::Shape::Busy);
}

void InputResultsCommandsTest::cancellingTheSaveDialogWritesNothing()
{
    m_window->setResultsText(QStringLiteral("results"));
    ModalDriver driver;
    cancelFileDialog(driver);
    click("PushButton6");
    QCOMPARE(driver.seen().size(), 1);
    // The folder was empty when the test began, so anything written would show.
    QVERIFY(QDir(m_folder->path()).isEmpty());
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
}

void InputResultsCommandsTest::fullDiskNeverDestroysTheOldFile_data()
{
    QTest::addColumn<qsizetype>("resultsSize");
    // Qt writes small amounts through a buffer that is only flushed at the end.
    QTest::newRow("small results") << qsizetype(8 * 1024);
    QTest::newRow("large results") << qsizetype(1024 * 1024);
}

void InputResultsCommandsTest::fullDiskNeverDestroysTheOldFile()
{
    QFETCH(qsizetype, resultsSize);
    const QByteArray old("old content that must survive\r\n");
    const QString file = path(QStringLiteral("kept.txt"));
    writeBytes(file, old);
    // 98 letters and a CR LF make 100 bytes: 8192 / 100 gives 81 repeats, or 8100 bytes, and the
    // large row gives 1048500. Both are well over the limit of 4096 set below.
    m_window->setResultsText(QStringLiteral("%1\r\n").arg(QString(98, u'r')).repeated(resultsSize / 100));

    ModalDriver driver;
    // Held in an optional so that the limit can start in the middle of the command, once the file
    // to be kept is written and the dialog is through.
    std::optional<FileSizeLimit> fullDisk;
    chooseFile(driver, file);
    driver.act([&](QWidget *widget) { // the question before replacing: Yes, and the disk is full from now on
        fullDisk.emplace(4096);
        QTest::mouseClick(qobject_cast<QMessageBox *>(widget)->button(QMessageBox::Yes), Qt::LeftButton);
    });
    answerMessage(driver);
    click("PushButton6");
    // Lifted before the checks, so that they and any output of the test run are not held to the
    // limit.
    fullDisk.reset();

    QCOMPARE(fileBytes(file), old);
    // The file dialog, the question before replacing, and the report.
    QCOMPARE(driver.seen().size(), 3);
    QCOMPARE(driver.seen()[2].title, "Application Error");
    QCOMPARE(shownReportPlace(driver.seen()[2].text), "in Lexiweave2021/08/31.Form1.PushButton6_Click at line 122");
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.txt")}); // no leftovers
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
}

void InputResultsCommandsTest::dialogKeepsItsSettingsBetweenCommands()
{
    const QString saved = path(QStringLiteral("saved.txt"));
    m_window->setResultsText(QStringLiteral("x"));
    ModalDriver driver;
    chooseFile(driver, saved);
    click("PushButton6");
    // Had the save failed, the folder check below would say nothing about where the last file was.
    QVERIFY(QFileInfo::exists(saved));

    // The save left its option flags (several files, read-only box) in the
    // dialog, but opening still picks exactly one existing file; the file
    // name starts empty again and the dialog opens where the last file was.
    cancelFileDialog(driver);
    click("PushButton4");
    // One dialog for the save and one for the open; the second is the one of interest.
    QCOMPARE(m_fileDialogs.size(), 2);
    const FileDialogSeen &open = m_fileDialogs[1];
    QCOMPARE(open.title, "Select single file");
    QCOMPARE(open.fileMode, QFileDialog::ExistingFile);
    QCOMPARE(open.acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(open.typedName, QString());
    QCOMPARE(open.folder, QFileInfo(m_folder->path()).absoluteFilePath());
    QCOMPARE(driver.seen().size(), 2);
}

// A filter is a list of descriptions and patterns in turn, parted by bars, and becomes one Qt
// filter for each pair.
void InputResultsCommandsTest::dialogSettingsAndFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    // The pattern *.* becomes *, which also matches names without a dot, such as the file "notes"
    // in load_data().
    QTest::newRow("the commands' list") << "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"
                                        << QStringList{textFilesFilter, allFilesFilter};
    QTest::newRow("without trailing bar") << "Text Files (*.txt)|*.txt" << QStringList{textFilesFilter};
    // A description that does not show its pattern gets it added in brackets, with spaces in place
    // of the semicolons.
    QTest::newRow("description without pattern") << "Logs|*.log;*.txt|" << QStringList{"Logs (*.log *.txt)"};
    QTest::newRow("empty list") << "" << QStringList{};
}

void InputResultsCommandsTest::dialogSettingsAndFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    // The conversion is checked by itself first, then below as the dialog uses it.
    QCOMPARE(dialogNameFilters(filter), nameFilters);

    // The four settings outlive each use; a cancel leaves the file name as it was.
    CommonDialog dialog;
    dialog.setFileName(path(QStringLiteral("start.txt")));
    dialog.setTitle(QStringLiteral("Title"));
    dialog.setFilter(filter);
    // The number has to come back unchanged after both the open and the save.
    dialog.setFlags(2621953);
    ModalDriver driver;
    cancelFileDialog(driver);
    dialog.showOpen(m_window.get());
    QCOMPARE(dialog.fileName(), path(QStringLiteral("start.txt")));
    QCOMPARE(dialog.title(), "Title");
    QCOMPARE(dialog.filter(), filter);
    QCOMPARE(dialog.flags(), 2621953u);
    QCOMPARE(m_fileDialogs[0].title, "Title");
    // The box shows the name without its folder, although fileName() keeps the whole path.
    QCOMPARE(m_fileDialogs[0].typedName, "start.txt");
    // An empty list still gives the dialog one filter, all files.
    QCOMPARE(m_fileDialogs[0].nameFilters, nameFilters.isEmpty() ? QStringList{allFilesFilter} : nameFilters);

    // The name is new, so no question about replacing comes up, and the same object now serves a
    // save after an open.
    chooseFile(driver, path(QStringLiteral("chosen.txt")));
    dialog.showSave(m_window.get());
    QCOMPARE(dialog.fileName(), path(QStringLiteral("chosen.txt")));
    QCOMPARE(dialog.flags(), 2621953u);
}

void InputResultsCommandsTest::copy_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("CR LF become LF") << "a\r\nb\r\n" << "a\nb\n";
    QTest::newRow("empty results empty the clipboard") << "" << "";
}

void InputResultsCommandsTest::copy()
{
    QFETCH(QString, results);
    QFETCH(QString, pasted);
    // Without this an untouched clipboard could pass as an emptied one in the second row.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    m_window->setResultsText(results);
    ModalDriver driver;
    answerMessage(driver);
    click("PushButton9");

    QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
    QCOMPARE(driver.seen().size(), 1);
    const ModalDriver::Seen &confirmation = driver.seen()[0];
    QCOMPARE(confirmation.title, applicationTitle());
    QCOMPARE(confirmation.icon, int(QMessageBox::NoIcon));
    // The expected text goes through the same conversion as the shown one, so the test does not
    // depend on how the CR pairs are displayed.
    QCOMPARE(confirmation.text, messageDisplayText(QStringLiteral(
                                    "Results have been copied to the clipboard.\r\rClick a text area where you "
                                    "normally type and press Ctrl+V to paste the clipboard.")));
}

void InputResultsCommandsTest::copyFailsWhileAnotherProgramHoldsTheClipboard()
{
    m_window->setResultsText(QStringLiteral("mine"));
    ModalDriver driver;
    answerMessage(driver);
    {
        // Lives for the click alone, so it no longer takes the clipboard back once the command has
        // given up.
        ClipboardHolder holder;
        click("PushButton9");
        // Each attempt changes the clipboard once and is undone at once. The exact count shows
        // that the command tries both steps to the end and then stops, instead of waiting for
        // ever.
        QCOMPARE(holder.takenBack(), 2000); // 1000 attempts to clear, 1000 to set
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), "held by another program");
    // The failure is told in an ordinary message with the application's title, which is the one
    // dialog shown.
    QCOMPARE(driver.seen().size(), 1); // no error report
    QCOMPARE(driver.seen()[0].title, applicationTitle());
    QCOMPARE(driver.seen()[0].text, messageDisplayText(QStringLiteral(
                                        "Copying failed: the results could not be put on the clipboard, which "
                                        "another program may be holding.\r\rPlease try again.")));
}

// Makes the application object that the windows need and runs the tests. The moc output is
// included after it because the test class is declared in a source file, not in a header.
QTEST_MAIN(InputResultsCommandsTest)
#include "tst_input_results_commands.moc"
