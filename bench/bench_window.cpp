// Times what the main window does with a large text: putting it into the
// input box, reading it back for the tools, and showing a result of the same
// size. Runs offscreen.
//
//   lexiweave_bench_window [megabytes]     (default 50)

#include "app/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <sys/resource.h>

#include <cstdio>

static long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

template<typename Work>
static void timed(const char *what, Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    std::printf("%-36s %8.2f s  peak %ld MB\n", what, timer.elapsed() / 1000.0, peakMegabytes());
    std::fflush(stdout);
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;

    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789.");
    QString text;
    while (text.size() < megabytes * 1000 * 1000)
        text.append(line).append(u"\r\n");
    std::printf("text: %lld lines, %lld characters\n", qlonglong(text.count(u'\n')), qlonglong(text.size()));

    Form1 window({[] { return 0.5; }, [](const QUrl &) {}});
    window.show();
    auto *input = window.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    timed("input box: set text", [&] { input->setPlainText(text); });
    timed("input box: lay out", [&] { QApplication::processEvents(); });
    QString read;
    timed("input box: read for the tools", [&] { read = window.inputText(); });
    std::printf("read back exactly: %s\n", read == text ? "yes" : "NO");
    timed("Results box: show a result", [&] {
        window.setResultsText(read);
        QApplication::processEvents();
    });
    return 0;
}
