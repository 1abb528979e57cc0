// Times what the main window does with a large text: putting it into the
// input box, reading it back for the tools, showing a result of the same
// size, and whole runs of "Start Manipulating", from the click to the result
// shown. Runs offscreen.
//
//   lexiweave_bench_window [megabytes]     (default 50)

#include "app/main_window.h"
#include "ui/text_box.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

static long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

static void report(const char *what, qint64 milliseconds)
{
    std::printf("%-44s %8.2f s  peak %ld MB\n", what, milliseconds / 1000.0, peakMegabytes());
    std::fflush(stdout);
}

template<typename Work>
static void timed(const char *what, Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    report(what, timer.elapsed());
}

// Clicks "Start Manipulating" with the tool chosen, answers its prompt, and
// stops the clock when "Done." comes up: the result is in the box by then.
static void startManipulating(Form1 &window, const QString &tool, const QString &answer)
{
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("cmbOperation"));
    selector->setCurrentIndex(selector->findText(tool));
    QElapsedTimer timer;
    qint64 shown = -1;
    QTimer driver;
    driver.setInterval(1);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *prompt = qobject_cast<QInputDialog *>(modal)) {
            prompt->setTextValue(answer);
            prompt->accept();
        } else if (auto *message = qobject_cast<QMessageBox *>(modal)) {
            shown = timer.elapsed();
            message->accept();
        }
    });
    driver.start();
    timer.start();
    window.findChild<QPushButton *>(QStringLiteral("PushButton2"))->click();
    driver.stop();
    report(qPrintable(QStringLiteral("Start Manipulating: %1").arg(tool)), shown);
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;

    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789.");
    QString text;
    text.reserve(megabytes * 1000 * 1000 + line.size() + 2);
    for (qsizetype i = 0; text.size() < megabytes * 1000 * 1000; ++i)
        text.append(line).append(QString::number(i % 100003)).append(u"\r\n");
    std::printf("text: %lld lines, %lld characters\n", qlonglong(text.count(u'\n')), qlonglong(text.size()));
    report("before the window", 0);

    Form1 window({[] { return 0.5; }, [](const QUrl &) {}});
    window.show();
    QApplication::processEvents();
    auto *input = window.findChild<TextBox *>(QStringLiteral("Text1"));
    timed("input box: set text", [&] { input->setBoxText(text); });
    timed("input box: show", [&] { QApplication::processEvents(); });
    QString read;
    timed("input box: read for the tools", [&] { read = window.inputText(); });
    std::printf("read back exactly: %s\n", read == text ? "yes" : "NO");
    timed("Results box: show a result", [&] {
        window.setResultsText(read);
        QApplication::processEvents();
    });
    std::printf("result kept exactly: %s\n", window.resultsText() == text ? "yes" : "NO");
    read.clear();
    text.clear();
    text.squeeze();

    startManipulating(window, QStringLiteral("Sort Text Lines"), QString());
    startManipulating(window, QStringLiteral("Remove Duplicate Lines"), QString());
    startManipulating(window, QStringLiteral("Letter Case Converter"), QStringLiteral("UPPER"));
    return 0;
}
