// Runs every tool of the catalogue on large generated texts and prints how
// long each run took and how much memory the process peaked at.
//
//   lexiweave_bench [megabytes]     (default 50)

#include "common/text_files.h"
#include "tools/run_command.h"
#include "tools/tool_catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Answers every prompt with a fixed, typical answer and shows nothing.
class BenchHost : public ToolHost
{
public:
    QString input;
    QString toolName;
    QStringList answers;
    QString results;
    int reports = 0;

    QString inputText() const override { return input; }
    bool inputIsEmpty() const override { return input.isEmpty(); }
    QString selectedToolName() const override { return toolName; }
    void setResultsText(const QString &text) override { results = text; }
    void setPointer(Pointer) override {}
    void showMessage(const QString &) override {}
    void showErrorReport(const ErrorReport &) override { ++reports; }
    QString prompt(const QString &, const QString &) override { return answers.isEmpty() ? QString() : answers.takeFirst(); }
    void loadMultilineDialog(const QString &) override {}
    QString showMultilineDialog() override { return input; }
    QString applicationFolder() const override { return QCoreApplication::applicationDirPath(); }
};

// Lines of words, accents, numbers and comma-separated columns, many repeated.
QString generateText(qsizetype bytes)
{
    static const char *const words[] = {"alpha", "Beta", "crème", "brûlée", "São", "Łódź", "10", "9",
                                        "x,y,z", "  ", "the", "quick", "fox", "ümlaut", "end."};
    QRandomGenerator random(42);
    QString text;
    text.reserve(bytes + 100);
    while (text.size() < bytes) {
        const int wordsInLine = 1 + int(random.bounded(12));
        for (int w = 0; w < wordsInLine; ++w) {
            text.append(QString::fromUtf8(words[random.bounded(int(std::size(words)))]));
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

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void benchTool(const QString &tool, const QString &input, const char *inputName)
{
    BenchHost host;
    host.input = input;
    host.toolName = tool;
    host.answers = answersFor(tool);
    RunCommand command;
    QElapsedTimer timer;
    timer.start();
    command.run(host);
    std::printf("%-44s %-14s %8.2f s  result %7.1f MB  reports %d  peak %ld MB\n", qPrintable(tool), inputName,
                timer.elapsed() / 1000.0, host.results.size() * 2 / 1e6, host.reports, peakMegabytes());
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

    const QString lines = generateText(characters);
    QString oneLine = lines;
    oneLine.remove(QStringLiteral("\r\n"));
    std::printf("input: %lld lines, %.1f MB as text in memory; one-line variant %.1f MB\n",
                qlonglong(lines.count(QStringLiteral("\r\n")) + 1), lines.size() * 2 / 1e6, oneLine.size() * 2 / 1e6);

    benchFiles(lines);
    for (const QString &tool : toolNames())
        benchTool(tool, lines, "lines");
    for (const QString &tool : toolNames())
        benchTool(tool, oneLine, "one line");
    return 0;
}
