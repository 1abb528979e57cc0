#include "app/main_window.h"
#include "support/cli_runner.h"
#include "support/converter_stand_in.h"
#include "support/file_signal.h"
#include "support/modal_driver.h"
#include "support/window_fixture.h"
#include "ui/text_box.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <signal.h>

using namespace lexiweave;

// "Remove Letter Accents" typed, chosen and started in the real window, with
// the real converter that is built beside this test, and with stand-ins.
class AccentWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void removesAccentsThroughTheWindow_data();
    void removesAccentsThroughTheWindow();
    void failedConverterIsReported();
    void closingTheWindowEndsTheConverter();
    void terminationSignalEndsTheConverter_data();
    void terminationSignalEndsTheConverter();
    void otherCommandsWaitForTheRun();

private:
    QString standInFolder(const QString &script);

    QTemporaryDir m_exchangeRoot;
    QTemporaryDir m_programs; // made before TMPDIR points at the exchange root
    int m_folders = 0;
};

void AccentWindowTest::initTestCase()
{
    // The exchange folders are made here, so that their removal can be seen.
    QVERIFY(m_exchangeRoot.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_exchangeRoot.path()));
}

// An application folder holding a stand-in converter.
QString AccentWindowTest::standInFolder(const QString &script)
{
    return writeConverterStandIn(m_programs.filePath(QString::number(++m_folders)), script);
}

// Types like a keyboard would, one character (or surrogate pair) at a time;
// "\n" presses Return.
static void typeInto(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

void AccentWindowTest::removesAccentsThroughTheWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sentence") << QStringLiteral("Crème brûlée à São Paulo, Łódź, Øresund, Ærø")
                              << QStringLiteral("Creme brulee a Sao Paulo, Lodz, Oresund, Æro");
    QTest::newRow("several lines") << QStringLiteral("Ærø\n\nñ 😀 日本") << QStringLiteral("Æro\r\n\r\nn 😀 日本");
}

void AccentWindowTest::removesAccentsThroughTheWindow()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    Form1 window(noHomePage(), programFolder());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *text1 = window.findChild<TextBox *>(QStringLiteral("Text1"));
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("cmbOperation"));
    auto *start = window.findChild<QPushButton *>(QStringLiteral("PushButton2"));
    auto *text2 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
    QVERIFY(text1 && selector && start && text2);

    text1->setFocus();
    typeInto(text1, typed);
    QCOMPARE(text1->text(), typed);
    selector->setCurrentIndex(selector->findText(QStringLiteral("Remove Letter Accents")));
    QCOMPARE(selector->currentText(), QStringLiteral("Remove Letter Accents"));

    ModalDriver driver;
    driver.pressOk();
    QTest::mouseClick(start, Qt::LeftButton);

    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(driver.seen()[0].className, QStringLiteral("QMessageBox"));
    QCOMPARE(driver.seen()[0].text, QStringLiteral("Done."));
    QCOMPARE(window.resultsText(), expected);
    QCOMPARE(text2->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(QDir(m_exchangeRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// A window whose application folder holds a stand-in converter, with text
// typed and the accent tool chosen, ready for "Start Manipulating".
static void prepare(Form1 &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *text1 = child<TextBox>(window, "Text1");
    text1->setFocus();
    typeInto(text1, QStringLiteral("Crème"));
    auto *selector = child<QComboBox>(window, "cmbOperation");
    selector->setCurrentIndex(selector->findText(QStringLiteral("Remove Letter Accents")));
}

void AccentWindowTest::failedConverterIsReported()
{
    // It wrote its output, then failed: the report names the step, and the
    // output is not taken as the result.
    Form1 window(noHomePage(), standInFolder(QStringLiteral("cp Input.txt Output.txt; exit 3")));
    prepare(window);
    ModalDriver driver;
    driver.pressOk();
    driver.pressOk();
    QTest::mouseClick(child<QPushButton>(window, "PushButton2"), Qt::LeftButton);

    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(driver.seen()[0].title, QStringLiteral("Application Error"));
    QVERIFY2(driver.seen()[0].text.contains(QStringLiteral("342")), qPrintable(driver.seen()[0].text));
    QVERIFY2(driver.seen()[0].text.contains(QStringLiteral("Dediacrit\" failed with exit status 3")),
             qPrintable(driver.seen()[0].text));
    QCOMPARE(driver.seen()[1].text, QStringLiteral("Done."));
    QCOMPARE(window.resultsText(), QString());
    QCOMPARE(QDir(m_exchangeRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void AccentWindowTest::closingTheWindowEndsTheConverter()
{
    // The converter never ends by itself; the user closes the window while
    // "Start Manipulating" waits for it inside the application's main loop.
    const QString pidFile = m_programs.filePath(QStringLiteral("pid"));
    Form1 window(noHomePage(), standInFolder(hangingConverterScript(pidFile)));
    prepare(window);
    ModalDriver driver; // records any message; none should appear

    QTimer closeOnceRunning;
    connect(&closeOnceRunning, &QTimer::timeout, [&] {
        if (processIdIn(pidFile) > 0) {
            closeOnceRunning.stop();
            window.close();
        }
    });
    QTimer::singleShot(0, [&] {
        closeOnceRunning.start(10);
        QTest::mouseClick(child<QPushButton>(window, "PushButton2"), Qt::LeftButton);
    });
    QCoreApplication::exec();

    QVERIFY(!window.isVisible());
    QVERIFY(QFile::exists(pidFile + QStringLiteral(".ended")));
    QVERIFY(!processRuns(processIdIn(pidFile)));
    QTRY_VERIFY(!processRuns(processIdIn(pidFile + QStringLiteral(".child"))));
    QCOMPARE(QDir(m_exchangeRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    for (const ModalDriver::Seen &seen : driver.seen())
        QVERIFY2(seen.title != QStringLiteral("Application Error"), qPrintable(seen.text));
}

void AccentWindowTest::terminationSignalEndsTheConverter_data()
{
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Set in a copy of this test run as the window's own process, which the
// signal is sent to: the application folder of its stand-in converter.
static const char windowChildVariable[] = "LEXIWEAVE_TEST_SIGNALLED_WINDOW";

void AccentWindowTest::terminationSignalEndsTheConverter()
{
    QFETCH(int, signalNumber);

    if (qEnvironmentVariableIsSet(windowChildVariable)) {
        // The copy: the window, then "Start Manipulating", whose wait the
        // signal must end; the program dies of it.
        Form1 window(noHomePage(), qEnvironmentVariable(windowChildVariable));
        prepare(window);
        ModalDriver driver;
        QTest::mouseClick(child<QPushButton>(window, "PushButton2"), Qt::LeftButton);
        QFAIL("the window outlived the signal");
    }

    const QString pidFile = m_programs.filePath(QStringLiteral("pid"));
    QFile::remove(pidFile);
    QTemporaryDir temporary(m_programs.filePath(QStringLiteral("window-XXXXXX"))); // the copy's TMPDIR
    QVERIFY(temporary.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(windowChildVariable), standInFolder(hangingConverterScript(pidFile)));
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("terminationSignalEndsTheConverter:") + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(window.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(processIdIn(pidFile) > 0 || window.state() == QProcess::NotRunning, 60'000);
    QVERIFY2(processIdIn(pidFile) > 0, window.readAll().constData());
    QCOMPARE(::kill(pid_t(window.processId()), signalNumber), 0);
    QVERIFY(window.waitForFinished(60'000));

    QCOMPARE(window.exitStatus(), QProcess::CrashExit);
    QCOMPARE(window.exitCode(), signalNumber);
    QVERIFY(QFile::exists(pidFile + QStringLiteral(".ended")));
    QVERIFY(!processRuns(processIdIn(pidFile)));
    QTRY_VERIFY(!processRuns(processIdIn(pidFile + QStringLiteral(".child"))));
    // The copy's own temporary folders stay (it died), its settings in one;
    // the exchange folder, with the user's text, is gone.
    QStringList left;
    for (QDirIterator it(temporary.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString entry = it.next();
        if (!QFileInfo(entry).isDir() && !entry.contains(QStringLiteral("/qt_temp-")))
            left.append(entry);
    }
    QCOMPARE(left, QStringList());
}

void AccentWindowTest::otherCommandsWaitForTheRun()
{
    // The window repaints and takes clicks while the converter runs, but no
    // other command starts in the middle of the run: "Clear Text" pressed
    // meanwhile does nothing. The converter ends once the test says so.
    const QString go = m_programs.filePath(QStringLiteral("go"));
    Form1 window(noHomePage(), standInFolder(shellWaitForFile(go) + QStringLiteral("; cp Input.txt Output.txt")));
    prepare(window);
    ModalDriver driver;
    driver.pressOk(); // "Done."
    int ticks = 0;
    QTimer meanwhile;
    connect(&meanwhile, &QTimer::timeout, [&] {
        if (++ticks == 2)
            QTest::mouseClick(child<QPushButton>(window, "PushButton1"), Qt::LeftButton);
        if (ticks == 3)
            QFile(go).open(QIODevice::WriteOnly);
    });
    meanwhile.start(20);
    QTest::mouseClick(child<QPushButton>(window, "PushButton2"), Qt::LeftButton);
    meanwhile.stop();

    QVERIFY2(ticks >= 3, "the window took no events while the converter ran");
    QCOMPARE(child<TextBox>(window, "Text1")->boxText(), QStringLiteral("Crème"));
    QCOMPARE(window.resultsText(), QStringLiteral("Crème"));
    // Once the run is over, the command works again.
    QTest::mouseClick(child<QPushButton>(window, "PushButton1"), Qt::LeftButton);
    QCOMPARE(child<TextBox>(window, "Text1")->boxText(), QString());
}

QTEST_MAIN(AccentWindowTest)
#include "tst_accent_window.moc"
