/*
 * Prints from the real window to a CUPS server that the test starts in a temporary folder, and
 * judges the outcome by finished jobs, page counts and error reports. The server is started once
 * for the class, and requirePrinter() adds its queue when a test first needs it, skipping that
 * test if the server did not start. printedText() needs no server: it lays the text out into a PDF
 * file and reads it back with pdftotext. Window and recorded pointer shapes are renewed for each
 * test.
 */
#include "app/main_window.h"
#include "support/window_fixture.h"
#include "support/modal_driver.h"
#include "ui/printer.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

namespace {

struct ProgramRun
{
    // -1 means that the program did not start, crashed or ran out of time; output then holds
    // QProcess's description of the error instead of what the program printed.
    int exitCode = -1;
    QString output;
};

ProgramRun runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Error messages arrive in output too, which is where addDefaultPdfPrinter() finds lpadmin's
    // complaint.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished() also returns false when the program could not be started. After a timeout,
    // leaving this function destroys the QProcess, which kills the program.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

QString findProgram(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    // cupsd usually sits in an sbin folder, which an ordinary user's PATH often leaves out.
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                           : found;
}

int pdfPageCount(const QString &pdfFile)
{
    const ProgramRun info = runProgram(QStringLiteral("pdfinfo"), {pdfFile});
    // Multiline mode lets ^ and $ match at each line of pdfinfo's output, so "Pages:   3" in the
    // middle of it gives 3. Without such a line, as when the file or pdfinfo is missing, the
    // result is -1.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(info.output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A print server of this test's own: configuration, spool, logs and its
// socket all live in a temporary folder, so the machine's own printers and
// print server are never touched. Its one printer writes what it prints,
// after the usual PDF printer filters, into a file of that folder.
class PrivatePrintServer
{
public:
    // QTemporaryDir creates a folder that only its owner can enter. Group and others gain the
    // right to pass through it, but not to list it.
    PrivatePrintServer()
    {
        // The filters run as another user and must reach the spool.
        QFile::setPermissions(m_folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    // The server has to be gone before the members are destroyed, since m_folder then deletes the
    // files it works in.
    ~PrivatePrintServer() { stop(); }

    // An absolute path, which both the Listen line and the CUPS_SERVER variable take as a local
    // socket and not as a host name.
    QString socket() const { return m_folder.filePath(QStringLiteral("cups.sock")); }
    QString printedFile() const { return m_folder.filePath(QStringLiteral("printed/document.pdf")); }

    // Empty when running; otherwise why it could not start.
    QString start()
    {
        const QString cupsd = findProgram(QStringLiteral("cupsd"));
        if (cupsd.isEmpty())
            return QStringLiteral("cupsd is not installed");
        // The configuration below names these folders. mkpath() creates parents as well, so
        // "spool/tmp" also provides the spool.
        for (const char *folder : {"etc", "spool/tmp", "cache", "state", "log", "printed"})
            QDir(m_folder.path()).mkpath(QLatin1StringView(folder));
        // The socket is the only Listen line, so no network port is opened. Authentication is off,
        // because a password prompt from lpadmin, cupsaccept or cupsreject would hold up the test.
        writeFile(QStringLiteral("etc/cupsd.conf"),
                  QStringLiteral("Listen %1\nBrowsing No\nWebInterface No\nLogLevel info\nDefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(socket()));
        const QString root = m_folder.path();
        // FileDevice Yes is what allows a queue whose device is a plain file; CUPS refuses such a
        // queue otherwise. One arg() call fills in every %1.
        writeFile(QStringLiteral("etc/cups-files.conf"),
                  QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                                 "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                 "PageLog %1/log/page_log\nPrintcap %1/printcap\nServerKeychain %1/ssl\n"
                                 "CreateSelfSignedCerts no\nFileDevice Yes\n")
                      .arg(root));
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground. In the background the started process would exit at
        // once, and the loop below would take that for a failed start.
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/etc/cupsd.conf"),
                              QStringLiteral("-s"), root + QStringLiteral("/etc/cups-files.conf")});
        // Polling ends in one of three ways: cupsd exits, lpstat gets an answer, or time runs out.
        // lpstat finds this server through CUPS_SERVER, so the variable must be set before start()
        // is called.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (m_cupsd.state() == QProcess::NotRunning)
                return QStringLiteral("cupsd stopped at once: %1 %2")
                    .arg(QString::fromLocal8Bit(m_cupsd.readAll()), log(QStringLiteral("error_log")));
            // "lpstat -r" exits 0 even when nothing answers; listing jobs fails
            // until the server listens.
            if (runProgram(QStringLiteral("lpstat"), {QStringLiteral("-o")}).exitCode == 0)
                return QString();
            // qWait() also handles events, which lets m_cupsd notice an exit that the state check
            // above looks for.
            QTest::qWait(50);
        }
        return QStringLiteral("cupsd did not answer within 10 s: %1").arg(log(QStringLiteral("error_log")));
    }

    void stop()
    {
        // Covers a server that never started and a second call from the destructor.
        if (m_cupsd.state() == QProcess::NotRunning)
            return;
        // cupsd gets five seconds to shut down in order before it is killed. The last wait
        // collects the killed process; if it had already finished, that wait returns at once.
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }

    // Empty when done; otherwise lpadmin's complaint.
    QString addDefaultPdfPrinter(const QString &name)
    {
        // -E must follow -p: there it enables the queue and lets it accept jobs, while ahead of -p
        // it would ask for encryption.
        const ProgramRun add = runProgram(
            QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
             QUrl::fromLocalFile(printedFile()).toString(), QStringLiteral("-m"),
             QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd")});
        if (add.exitCode != 0)
            return add.output;
        // The window prints on the default printer, so a queue that merely exists would not be
        // used.
        const ProgramRun makeDefault = runProgram(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
        return makeDefault.exitCode == 0 ? QString() : makeDefault.output;
    }

    bool setAccepting(const QString &name, bool accepting)
    {
        return runProgram(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {name}).exitCode == 0;
    }

    // Waits until no job is left in the queue; false after 30 s.
    bool waitUntilIdle()
    {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            // lpstat -o lists unfinished jobs only. Its error messages count as output too, so a
            // failed query is not mistaken for an empty queue.
            if (runProgram(QStringLiteral("lpstat"), {QStringLiteral("-o")}).output.trimmed().isEmpty())
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // Counts one job per line: two jobs leave one line break after trimming, and 1 + 1 = 2. The
    // list covers earlier tests as well, so callers compare a count from before printing with one
    // from after.
    int completedJobs()
    {
        const QString listed = runProgram(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                                                     QStringLiteral("-o")})
                                   .output.trimmed();
        return listed.isEmpty() ? 0 : int(listed.count(u'\n')) + 1;
    }

    // The last 4000 bytes at most, enough for a failure message; empty if the log cannot be
    // opened.
    QString log(const QString &name) const
    {
        QFile file(m_folder.filePath(QStringLiteral("log/") + name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(4000)) : QString();
    }

private:
    void writeFile(const QString &name, const QString &text)
    {
        QFile file(m_folder.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toLocal8Bit());
    }

    // Declared before m_cupsd and therefore destroyed after it, so the folder outlives the process
    // object.
    QTemporaryDir m_folder;
    QProcess m_cupsd;
};

const QString printerName = QStringLiteral("LexiweaveTestPDF");

} // namespace

// "Print Results" of the real window against a print queue of the test's own.
class PrintResultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_window.reset(); }
    void cleanupTestCase() { m_server.reset(); }

    // In this order: the server has no printer until printing starts.
    void withoutPrinterReportsAtLine110();
    void printsOnTheDefaultPrinter_data();
    void printsOnTheDefaultPrinter();
    void emptyResultsPrintNothing();
    void refusedDocumentReportsAtLine112();
    void printedText_data();
    void printedText();

private:
    void clickPrint() { QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("PushButton3")), Qt::LeftButton); }
    // False when the test must stop: skipped, or the printer could not be added.
    [[nodiscard]] bool requirePrinter();
    void answerReport(ModalDriver &driver);

    std::unique_ptr<PrivatePrintServer> m_server;
    // Empty while the server runs. Otherwise it holds the reason that requirePrinter() gives when
    // it skips a test.
    QString m_serverProblem;
    bool m_printerAdded = false;
    std::unique_ptr<Form1> m_window;
    // One entry for each dialog that answerReport() dealt with, in order of appearance.
    QList<WindowPointer::Shape> m_pointersDuringReports;
};

void PrintResultsTest::initTestCase()
{
    // Created first and started last: the socket path is needed for the variable, and the programs
    // that start() runs inherit the variable.
    m_server = std::make_unique<PrivatePrintServer>();
    // Before Qt first asks CUPS anything: every question goes to the private
    // server, and no client setting of the machine's chooses another printer.
    qputenv("CUPS_SERVER", m_server->socket().toLocal8Bit());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    m_serverProblem = m_server->start();
    // Only a warning, because tests that do not call requirePrinter() can still run.
    if (!m_serverProblem.isEmpty())
        qWarning("No private print server: %s", qPrintable(m_serverProblem));
}

void PrintResultsTest::init()
{
    m_pointersDuringReports.clear();
    m_window = std::make_unique<Form1>(noHomePage());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

bool PrintResultsTest::requirePrinter()
{
    if (!m_serverProblem.isEmpty()) {
        // QSKIP and QVERIFY contain a bare return, which a function returning bool cannot have, so
        // the functions behind them are called directly. They only record the outcome; the test
        // stops because its caller returns on false.
        QTest::qSkip(qPrintable(QStringLiteral("no private print server: ") + m_serverProblem), __FILE__, __LINE__);
        return false;
    }
    // The queue is added once and kept for later tests. After a failure the flag stays false, so
    // the next test tries again.
    if (!m_printerAdded) {
        const QString problem = m_server->addDefaultPdfPrinter(printerName);
        if (!QTest::qVerify(problem.isEmpty(), "problem.isEmpty()", qPrintable(problem), __FILE__, __LINE__))
            return false;
        m_printerAdded = true;
    }
    return true;
}

void PrintResultsTest::answerReport(ModalDriver &driver)
{
    // The pointer is sampled while the dialog is still open. A dialog that is not a message box is
    // rejected, so that it cannot keep the click from returning.
    driver.act([this](QWidget *dialog) {
        m_pointersDuringReports.append(m_window->pointer().shape());
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        else
            qobject_cast<QDialog *>(dialog)->reject();
    });
}

void PrintResultsTest::withoutPrinterReportsAtLine110()
{
    // Must not be empty: empty results raise no report, as emptyResultsPrintNothing() shows.
    m_window->setResultsText(QStringLiteral("nothing to print on"));
    ModalDriver driver;
    answerReport(driver);
    clickPrint();

    QCOMPARE(driver.seen().size(), 1); // line 110 only: there was no document to end
    const ModalDriver::Seen &report = driver.seen()[0];
    QCOMPARE(report.title, "Application Error");
    QVERIFY2(report.text.startsWith(QStringLiteral("Printer error: no default printer is installed, so nothing was printed\n"
                                                   "in Lexiweave2021/08/31.Form1.PushButton3_Click at line 110\n")),
             qPrintable(report.text));
    // One entry, Busy: the pointer is still busy while the report is open and goes back to Default
    // only after it.
    QCOMPARE(m_pointersDuringReports, QList{WindowPointer::Shape::Busy});
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
}

void PrintResultsTest::printsOnTheDefaultPrinter_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<bool>("severalPages");
    QTest::newRow("one line") << "Hello, printer" << false;
    QStringList lines;
    // Enough lines to need more than one page. The exact number depends on font and paper, so the
    // row only says that there are several.
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    QTest::newRow("300 lines") << lines.join(QStringLiteral("\r\n")) << true;
}

void PrintResultsTest::printsOnTheDefaultPrinter()
{
    if (!requirePrinter())
        return;
    QFETCH(QString, results);
    QFETCH(bool, severalPages);
    // A document left by an earlier row would otherwise be counted if this one never arrived.
    QFile::remove(m_server->printedFile());
    const int jobsBefore = m_server->completedJobs();

    m_window->setResultsText(results);
    ModalDriver driver;
    clickPrint();
    QCOMPARE(driver.seen().size(), 0);
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);

    // The click returns once the document is handed over, while the filters may still be working.
    // Neither the job count nor the file can be relied on before the queue is empty.
    QVERIFY2(m_server->waitUntilIdle(), qPrintable(m_server->log(QStringLiteral("error_log"))));
    QCOMPARE(m_server->completedJobs(), jobsBefore + 1);
    const int printedPages = pdfPageCount(m_server->printedFile());
    QVERIFY2(printedPages > 0, qPrintable(m_server->log(QStringLiteral("error_log"))));

    // The same layout on the same paper, into a file: the page count must agree.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("same.pdf"));
    // Given a path, the document is written to that file instead of going to a print queue.
    PrintDocument sameLayout(pdf);
    sameLayout.printText(results);
    sameLayout.endDocument();
    // Checks the page count against pdfinfo on a file without the server first, so a mismatch in
    // the next comparison points to the printing.
    QCOMPARE(pdfPageCount(pdf), sameLayout.pageCount());
    QCOMPARE(printedPages, sameLayout.pageCount());
    QCOMPARE(printedPages > 1, severalPages);
}

void PrintResultsTest::emptyResultsPrintNothing()
{
    if (!requirePrinter())
        return;
    // A job still running from an earlier test would finish between the two counts and look like
    // one of this test's own.
    QVERIFY(m_server->waitUntilIdle());
    const int jobsBefore = m_server->completedJobs();
    m_window->setResultsText(QString());
    ModalDriver driver;
    clickPrint();
    // Gives a job sent by mistake the time to complete and show up in the count.
    QVERIFY(m_server->waitUntilIdle());
    QCOMPARE(m_server->completedJobs(), jobsBefore);
    QCOMPARE(driver.seen().size(), 0);
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
}

void PrintResultsTest::refusedDocumentReportsAtLine112()
{
    if (!requirePrinter())
        return;
    // The queue remains the default printer but takes no jobs, so printing gets past the search
    // for a printer and fails when the document is handed in.
    QVERIFY(m_server->setAccepting(printerName, false));
    // A failed comparison returns from the test early. The guard reopens the queue on that path
    // too, so later tests can print.
    const auto acceptAgain = qScopeGuard([&] { m_server->setAccepting(printerName, true); });

    m_window->setResultsText(QStringLiteral("refused"));
    ModalDriver driver;
    answerReport(driver);
    clickPrint();

    QCOMPARE(driver.seen().size(), 1);
    const ModalDriver::Seen &report = driver.seen()[0];
    QCOMPARE(report.title, "Application Error");
    QVERIFY2(report.text.startsWith(QStringLiteral("Printer error: the printer \"%1\" did not take the document")
                                        .arg(printerName)),
             qPrintable(report.text));
    QVERIFY2(report.text.contains(QStringLiteral("in Lexiweave2021/08/31.Form1.PushButton3_Click at line 112\n")),
             qPrintable(report.text));
    QCOMPARE(m_pointersDuringReports, QList{WindowPointer::Shape::Busy});
    QCOMPARE(m_window->pointer().shape(), WindowPointer::Shape::Default);
}

void PrintResultsTest::printedText_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("extracted"); // what pdftotext reads back, page breaks removed
    // The two breaks in a row enclose an empty line, which must keep its place on the page.
    QTest::newRow("lines and an empty line") << "first\r\n\r\nthird" << "first\n\nthird";
    QTest::newRow("non-ASCII") << QString::fromUtf8("café ß € Ωmega") << QString::fromUtf8("café ß € Ωmega");
    QTest::newRow("lone CR and LF break lines too") << "a\rb\nc" << "a\nb\nc";
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    QTest::newRow("over several pages") << lines.join(QStringLiteral("\r\n")) << lines.join(u'\n');
}

void PrintResultsTest::printedText()
{
    QFETCH(QString, results);
    QFETCH(QString, extracted);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("results.pdf"));
    PrintDocument document(pdf);
    document.printText(results);
    document.endDocument();
    QVERIFY(document.pageCount() >= 1);

    // -layout keeps empty lines; NFKC undoes the font's ligatures ("fi").
    const ProgramRun text = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Only a program that could not be run leads to a skip. If pdftotext runs but reports an
    // error, the comparison below fails.
    if (text.exitCode == -1)
        QSKIP("pdftotext (poppler-utils) is not installed");
    QString readBack = text.output.normalized(QString::NormalizationForm_KC);
    // pdftotext puts a form feed at each page end. Without it, lines on either side of a page
    // break are separated by a line break like the others, as the 120-line row expects.
    readBack.remove(u'\f');
    // The expected texts end without a line break, so those after the last line are dropped. Empty
    // lines inside the text stay.
    while (readBack.endsWith(u'\n'))
        readBack.chop(1);
    QCOMPARE(readBack, extracted);
    QCOMPARE(pdfPageCount(pdf), document.pageCount());
}

QTEST_MAIN(PrintResultsTest)
#include "tst_print_results.moc"
