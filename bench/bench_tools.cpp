// Runs every tool of the catalogue on large generated texts and prints how
// long each run took and how much memory the process peaked at.
//
//   lexiweave_bench [megabytes] [tool]     (default 50 MB, every tool)
//
// With a tool name (or part of one) only the matching tools run, which is
// handy under a profiler. "peak +" is how far the process's memory rose
// during the run above what it held before; the multiple adds the input the
// run reads and divides by the input's size.

#include "common/text_files.h"
#include "tools/run_command.h"
#include "tools/tool_catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace lexiweave;

namespace {

// Answers every prompt with a fixed, typical answer and shows nothing.
class BenchHost : public ToolHost
{
public:
    QString input;
    QStringList answers;
    QString results;
    int reports = 0;

    QString inputText() const override { return input; }
    bool inputIsEmpty() const override { return input.isEmpty(); }
    void setResultsText(const QString &text) override { results = text; }
    void showErrorReport(const ErrorReport &) override { ++reports; }
    QString answer(const Question &) override { return answers.isEmpty() ? QString() : answers.takeFirst(); }
    QString secondText(const QString &) override { return input; }
    void waitForConverter(QProcess &converter) override { converter.waitForFinished(100); }
    QString applicationFolder() const override { return QStringLiteral(LEXIWEAVE_PROGRAM_FOLDER); }
};

// Lines of the given words, many repeated.
template<size_t N>
QString generateText(qsizetype bytes, const char *const (&words)[N])
{
    QRandomGenerator random(42);
    QString text;
    text.reserve(bytes + 100);
    while (text.size() < bytes) {
        const int wordsInLine = 1 + int(random.bounded(12));
        for (int w = 0; w < wordsInLine; ++w) {
            text.append(QString::fromUtf8(words[random.bounded(int(N))]));
            text.append(u' ');
        }
        text.append(QStringLiteral("\r\n"));
    }
    return text;
}

QStringList answersFor(const QString &tool)
{
    if (tool == u"Add Prefix/Suffix Into Each Text Line")
        return {QStringLiteral("<"), QStringLiteral(">")};
    if (tool == u"Add Line Breaks (Text Match Related)" || tool == u"Remove Lines of Text Containing X")
        return {QStringLiteral("fox")};
    if (tool == u"Add Line Breaks (Characters Count Related)")
        return {QStringLiteral("40")};
    if (tool == u"Delimited Column Extractor Tool")
        return {QStringLiteral(" "), QStringLiteral("0")};
    if (tool == u"Letter Case Converter")
        return {QStringLiteral("UPPER")};
    return {};
}

// Words, accents, numbers and comma-separated columns.
const char *const mixedWords[] = {"alpha", "Beta", "crème", "brûlée", "São", "Łódź", "10", "9",
                                  "x,y,z", "  ", "the", "quick", "fox", "ümlaut", "end."};
// German with many letters that grow in upper case.
const char *const germanWords[] = {"Straße", "groß", "Fuß", "weiß", "Maße", "und", "der", "Größe", "süß", "Schloß"};

// User and system time of the whole process so far: on a busy machine a
// steadier figure than the wall clock.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The kernel's high-water mark of this process's memory, in kB; resetting
// it makes it the peak of what runs next.
void resetMemoryPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 memoryKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void benchTool(const CatalogueEntry &entry, const QString &input, const char *inputName)
{
    const QString tool = entry.name.toString();
    BenchHost host;
    host.input = input;
    host.answers = answersFor(tool);
    RunCommand command;
    resetMemoryPeak();
    const qint64 before = memoryKilobytes("VmRSS:");
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    command.run(host, &entry);
    const double elapsed = timer.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    const double rise = (memoryKilobytes("VmHWM:") - before) * 1024 / 1e6;
    const double inputMegabytes = input.size() * 2 / 1e6;
    std::printf("%-44s %-14s %6.2f s  cpu %6.2f s  result %6.1f MB  reports %d  peak +%6.1f MB (%.2fx input)\n",
                qPrintable(tool), inputName, elapsed, cpu, host.results.size() * 2 / 1e6, host.reports, rise,
                (rise + inputMegabytes) / inputMegabytes);
    std::fflush(stdout);
}

void benchFiles(const QString &text)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.txt"));
    QElapsedTimer timer;
    timer.start();
    WriteTextFile(text, path);
    std::printf("%-44s %-14s %8.2f s\n", "WriteTextFile", "lines", timer.elapsed() / 1000.0);
    timer.restart();
    const QString read = ReadTextFile(path);
    std::printf("%-44s %-14s %8.2f s  %s\n", "ReadTextFile", "lines", timer.elapsed() / 1000.0,
                read == text ? "round trip exact" : "ROUND TRIP DIFFERS");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    const qsizetype characters = megabytes * 1000 * 1000; // about the size of the same text in a file

    const QString onlyTool = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString lines = generateText(characters, mixedWords);
    QString oneLine = lines;
    oneLine.remove(QStringLiteral("\r\n"));
    std::printf("input: %lld lines, %.1f MB as text in memory; one-line variant %.1f MB\n",
                qlonglong(lines.count(QStringLiteral("\r\n")) + 1), lines.size() * 2 / 1e6, oneLine.size() * 2 / 1e6);

    QList<const CatalogueEntry *> tools;
    for (const CatalogueEntry &entry : toolCatalogue()) {
        if (entry.name.contains(onlyTool, Qt::CaseInsensitive))
            tools.append(&entry);
    }

    if (onlyTool.isEmpty())
        benchFiles(lines);
    for (const CatalogueEntry *tool : std::as_const(tools))
        benchTool(*tool, lines, "lines");
    for (const CatalogueEntry *tool : std::as_const(tools))
        benchTool(*tool, oneLine, "one line");
    for (const CatalogueEntry *tool : std::as_const(tools)) {
        if (tool->shortName == u"case")
            benchTool(*tool, generateText(characters, germanWords), "German lines");
    }
    std::printf("process peak %ld MB\n", peakMegabytes());
    return 0;
}
