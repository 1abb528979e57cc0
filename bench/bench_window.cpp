// Times what the main window does with a large text: putting it into the
// input box (set as a loaded file is, and pasted), reading it back for the
// tools, showing a result of the same size, pasting it into the multi-line
// dialog, and whole runs of "Start Manipulating", from the click to the
// result shown. Runs offscreen.
//
//   lexiweave_bench_window [megabytes]   a generated text (default 50), every figure
//   lexiweave_bench_window --from FILE [TOOL]
//                                        FILE read as "Load Text From Text File"
//                                        reads it; loading and the tool runs only,
//                                        every tool or the one named, the second
//                                        text the same (bench/window_side_by_side.sh)

#include "app/main_window.h"
#include "common/text_files.h"
#include "dialogs/multiline_dialog.h"
#include "ui/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <sys/resource.h>

#include <cstdio>
#include <unistd.h>

using namespace lexiweave;

static long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

static long residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

static void report(const char *what, qint64 milliseconds)
{
    std::printf("%-44s %8.3f s  peak %ld MB\n", what, milliseconds / 1000.0, peakMegabytes());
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

// Ctrl+V, as the user presses it, then until the box has shown the text.
static void paste(TextBox *box)
{
    box->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(box, &press);
    QApplication::processEvents();
}

// Ctrl+End, as the user presses it, then until the box has shown the end.
// The word wrap of a text just put in goes on in the background meanwhile.
static void jumpToTheEnd(TextBox *box, const char *what)
{
    box->setFocus();
    timed(what, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(box, &press);
        QApplication::processEvents();
    });
    const bool atTheEnd = box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)
                          == box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    std::printf("cursor at the end: %s\n", atTheEnd ? "yes" : "NO");
}

// Clicks "Start Manipulating" with the tool chosen, answers its prompts in
// turn, pastes the second text into the multi-line dialog (from the
// clipboard) and presses OK, and stops the clock when "Done." comes up: the
// result is in the Results box by then. Each prompt is answered as soon as
// it is shown, as the next thing the event loop does: a poll would leave the
// boxes' background word wrap (slices of 10 ms each, while Scintilla has lines
// left to wrap) running on every turn of the prompt's loop until the poll
// came, which a user's answer, seconds later, would find done long since.
class ModalDriver : public QObject
{
public:
    ModalDriver(QElapsedTimer &timer, const QStringList &answers) : m_timer(timer), m_answers(answers) {}
    qint64 shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (qobject_cast<QMessageBox *>(watched)) {
            m_shown = m_timer.elapsed();
            QMetaObject::invokeMethod(watched, [watched] { static_cast<QMessageBox *>(watched)->accept(); },
                                      Qt::QueuedConnection);
        } else if (auto *prompt = qobject_cast<QInputDialog *>(watched)) {
            const QString answer = m_answered < m_answers.size() ? m_answers[m_answered++] : QString();
            QMetaObject::invokeMethod(prompt, [prompt, answer] {
                prompt->setTextValue(answer);
                prompt->accept();
            }, Qt::QueuedConnection);
        } else if (auto *dialog = qobject_cast<Form2 *>(watched)) {
            QMetaObject::invokeMethod(dialog, [dialog] {
                paste(dialog->findChild<TextBox *>(QStringLiteral("Text3")));
                dialog->findChild<QPushButton *>(QStringLiteral("PushButton6"))->click();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QElapsedTimer &m_timer;
    const QStringList &m_answers;
    qsizetype m_answered = 0;
    qint64 m_shown = -1;
};

static void startManipulating(Form1 &window, const QString &tool, const QStringList &answers)
{
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("cmbOperation"));
    selector->setCurrentIndex(selector->findText(tool));
    QElapsedTimer timer;
    ModalDriver driver(timer, answers);
    QApplication::instance()->installEventFilter(&driver);
    timer.start();
    window.findChild<QPushButton *>(QStringLiteral("PushButton2"))->click();
    QApplication::instance()->removeEventFilter(&driver);
    report(qPrintable(QStringLiteral("Start Manipulating: %1").arg(tool)), driver.shown());
}

// Every tool, with the answers bench/window_side_by_side.sh gives the command
// line as options; the two-text tools get the text itself as the second text.
struct ToolAnswers
{
    QString tool;
    QStringList answers;
};

static const QList<ToolAnswers> &everyTool()
{
    static const QList<ToolAnswers> tools{
        {QStringLiteral("Add Prefix/Suffix Into Each Text Line"), {QStringLiteral("> "), QStringLiteral(" <")}},
        {QStringLiteral("Remove Line Breaks"), {}},
        {QStringLiteral("Add Line Breaks (Text Match Related)"), {QStringLiteral("fox")}},
        {QStringLiteral("Add Line Breaks (Characters Count Related)"), {QStringLiteral("40")}},
        {QStringLiteral("Compare Text Lines"), {}},
        {QStringLiteral("Count Characters, Words, Lines"), {}},
        {QStringLiteral("Delimited Column Extractor Tool"), {QStringLiteral(","), QStringLiteral("1")}},
        {QStringLiteral("Letter Case Converter"), {QStringLiteral("UPPER")}},
        {QStringLiteral("Merge Text (Line By Line)"), {}},
        {QStringLiteral("Number Each Text Line"), {}},
        {QStringLiteral("Remove Duplicate Lines"), {}},
        {QStringLiteral("Remove Empty Lines"), {}},
        {QStringLiteral("Remove Letter Accents"), {}},
        {QStringLiteral("Remove Lines of Text Containing X"), {QStringLiteral("dog, 0123456789.1")}},
        {QStringLiteral("Sort Text Lines"), {}},
    };
    return tools;
}

// Reading the box back, the Results box, and pasting into both boxes; the
// input box holds the text again at the end.
static void everyBoxFigure(Form1 &window, const QString &text, long residentBefore)
{
    auto *input = window.findChild<TextBox *>(QStringLiteral("Text1"));
    std::printf("input box holds: %ld MB resident more than before (the text is %lld MB as UTF-16)\n",
                residentMegabytes() - residentBefore, qlonglong(text.size() * 2 / (1024 * 1024)));
    QString read;
    timed("input box: read for the tools", [&] { read = window.inputText(); });
    std::printf("read back exactly: %s\n", read == text ? "yes" : "NO");
    timed("Results box: show a result", [&] {
        window.setResultsText(read);
        QApplication::processEvents();
    });
    std::printf("result kept exactly: %s\n", window.resultsText() == text ? "yes" : "NO");
    read.clear();

    QApplication::clipboard()->setText(text);
    input->setBoxText(u"");
    timed("input box: paste", [&] { paste(input); });
    std::printf("pasted exactly: %s\n", window.inputText() == text ? "yes" : "NO");
    jumpToTheEnd(input, "input box: Ctrl+End right after a paste");
    timed("input box: then type a letter", [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(input, &press);
        QApplication::processEvents();
    });
    {
        Form2 dialog(&window);
        dialog.show();
        QApplication::processEvents();
        auto *box = dialog.findChild<TextBox *>(QStringLiteral("Text3"));
        timed("multi-line dialog: paste", [&] { paste(box); });
        std::printf("pasted exactly: %s\n", box->boxText() == text ? "yes" : "NO");
    }
    QApplication::clipboard()->clear();
    input->setBoxText(text);
}

static QString generatedText(qsizetype megabytes)
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789.");
    QString text;
    text.reserve(megabytes * 1000 * 1000 + line.size() + 8);
    for (qsizetype i = 0; text.size() < megabytes * 1000 * 1000; ++i)
        text.append(line).append(QString::number(i % 100003)).append(u"\r\n");
    return text;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool fromFile = arguments.size() > 2 && arguments[1] == u"--from";

    QString text;
    if (fromFile)
        timed("read the file", [&] { text = ReadTextFile(arguments[2]); });
    else
        text = generatedText(arguments.size() > 1 ? arguments[1].toLongLong() : 50);
    std::printf("text: %lld lines, %lld characters\n", qlonglong(text.count(u'\n')), qlonglong(text.size()));
    report("before the window", 0);

    // The accent converter is found beside the programs.
    Form1 window({[] { return 0.5; }, [](const QUrl &) {}}, QStringLiteral(LEXIWEAVE_PROGRAM_FOLDER));
    window.show();
    QApplication::processEvents();
    auto *input = window.findChild<TextBox *>(QStringLiteral("Text1"));
    const long residentBefore = residentMegabytes();
    // As a loaded file goes in: one step of undo, which keeps a copy of it.
    timed("input box: set text", [&] { input->replaceBoxText(text); });
    timed("input box: show", [&] { QApplication::processEvents(); });
    jumpToTheEnd(input, "input box: Ctrl+End right after setting");
    if (!fromFile) {
        everyBoxFigure(window, text, residentBefore);
        text.clear();
        text.squeeze();
        startManipulating(window, QStringLiteral("Sort Text Lines"), {});
        startManipulating(window, QStringLiteral("Remove Duplicate Lines"), {});
        startManipulating(window, QStringLiteral("Letter Case Converter"), {QStringLiteral("UPPER")});
        return 0;
    }
    // The second text of the two-text tools is pasted into their dialog.
    QApplication::clipboard()->setText(text);
    text.clear();
    text.squeeze();
    const QString only = arguments.size() > 3 ? arguments[3] : QString();
    for (const ToolAnswers &tool : everyTool()) {
        if (only.isEmpty() || tool.tool == only)
            startManipulating(window, tool.tool, tool.answers);
    }
    return 0;
}
