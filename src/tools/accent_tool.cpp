#include "tools/accent_tool.h"

#include "common/failure.h"
#include "common/folder_removal.h"
#include "common/process_runner.h"
#include "common/temporary_folder.h"
#include "common/termination_signals.h"
#include "common/text_files.h"
#include "dediacrit/accent_removal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace lexiweave {

static QString converterPath(const QString &applicationFolder)
{
#ifdef Q_OS_WIN
    return applicationFolder + QStringLiteral("/Dediacrit.exe");
#else
    return applicationFolder + QStringLiteral("/Dediacrit");
#endif
}

// An ordinary file: a folder of that name counts as absent.
static bool isOrdinaryFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The end of the converter's error output, short enough for one report.
static QString errorOutputForReport(const QByteArray &errorOutput)
{
    const qsizetype shownCharacters = 300;
    QString text = QString::fromUtf8(errorOutput).trimmed();
    if (text.size() <= shownCharacters)
        return text;
    text = text.right(shownCharacters);
    if (text.front().isLowSurrogate())
        text.remove(0, 1);
    return QStringLiteral("\u2026") + text;
}

static QString converterNamed(const QString &converter)
{
    return QStringLiteral("The accent converter \"%1\"").arg(QDir::toNativeSeparators(converter));
}

// Why a run of the converter gives no result; empty when it ended by itself
// with exit code 0. Whatever a failed converter wrote may be cut short.
static QString converterFailure(const QString &converter, const ProcessEnd &end,
                                std::optional<std::chrono::milliseconds> timeLimit)
{
    const QString named = converterNamed(converter);
    QString failure;
    switch (end.how) {
    case ProcessEnd::How::NotStarted:
        failure = named + (QFileInfo::exists(converter) ? QStringLiteral(" cannot be started")
                                                        : QStringLiteral(" is missing"));
        break;
    case ProcessEnd::How::Exited:
        if (end.code == 0)
            return QString();
        failure = named + QStringLiteral(" failed with exit status %1").arg(end.code);
        break;
    case ProcessEnd::How::Crashed:
        failure = named + QStringLiteral(" crashed (signal %1)").arg(end.code);
        break;
    case ProcessEnd::How::TimedOut:
        failure = named + QStringLiteral(" did not end within %1 s and was stopped")
                              .arg(std::chrono::duration<double>(timeLimit.value_or(std::chrono::milliseconds(0))).count());
        break;
    case ProcessEnd::How::Stopped:
        return QString();
    }
    const QString errorOutput = errorOutputForReport(end.errorOutput);
    return errorOutput.isEmpty() ? failure : failure + QStringLiteral(": ") + errorOutput;
}

void removeLetterAccents(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    // A termination signal on the command line waits until the exchange
    // folder, with the user's text, is gone.
    const TerminationSignalsHeld signalsHeld;
    // A new owner-only folder for every run: no other user or copy of the
    // program can read or plant the exchange files, and no output of an
    // earlier run can be taken for this one's. Removed with its content
    // when the tool returns, also after failures, without following any
    // link the converter left there; what stays is told in one report.
    const QString program = QCoreApplication::applicationName();
    QTemporaryDir exchangeFolder(temporaryFolder() + u'/' + (program.isEmpty() ? QStringLiteral("qt_temp") : program)
                                 + QStringLiteral("-XXXXXX"));
    exchangeFolder.setAutoRemove(false);
    const auto removeExchangeFolder = qScopeGuard([&] {
        if (!exchangeFolder.isValid())
            return;
        const QStringList left = removeFolderTree(exchangeFolder.path());
        if (!left.isEmpty())
            procedure.step(350, [&] {
                throw Failure(QStringLiteral("Cannot remove the accent converter's files: %1")
                                  .arg(left.join(QStringLiteral(", "))));
            });
    });
    const QString inputFile = exchangeFolder.filePath(QStringLiteral("Input.txt"));
    const QString outputFile = exchangeFolder.filePath(QStringLiteral("Output.txt"));

    procedure.step(338, [&] {
        if (!exchangeFolder.isValid())
            throw Failure(QStringLiteral("Cannot create a folder for the accent converter's files in \"%1\": %2")
                              .arg(QDir::toNativeSeparators(temporaryFolder()), exchangeFolder.errorString()));
        // Deleted once the converter has read it: no sync to the disk.
        WriteTextFile(withLoneSurrogatesReplaced(run.host.inputText()), inputFile, WrittenBreaks::AsStored,
                      Durability::Scratch);
    });
    if (procedure.test(340, [&] { return !isOrdinaryFile(inputFile); }))
        return;

    QString converter;
    ProcessEnd converterEnd;
    procedure.step(342, [&] {
        converter = converterPath(run.host.applicationFolder());
        const std::optional<std::chrono::milliseconds> timeLimit = run.host.converterTimeLimit();
        // Started directly with no arguments: nothing in the text or the paths
        // can turn into a command.
        converterEnd = RunAndWait(
            converter, {}, exchangeFolder.path(), [&run](QProcess &process) { run.host.waitForConverter(process); },
            0, timeLimit);
        const QString failure = converterFailure(converter, converterEnd, timeLimit);
        if (!failure.isEmpty())
            throw Failure(failure);
    });
    // The window is closing or a termination signal came: nothing more to show.
    if (converterEnd.how == ProcessEnd::How::Stopped)
        return;
    procedure.step(344, [&] {
        run.host.beforeDeletingFile();
        RemoveFile(inputFile);
    });
    if (converterEnd.how != ProcessEnd::How::Exited || converterEnd.code != 0)
        return;

    if (procedure.test(346, [&] { return !isOrdinaryFile(outputFile); })) {
        procedure.step(346, [&] {
            throw Failure(converterNamed(converter) + QStringLiteral(" ended without writing \"Output.txt\""));
        });
        return;
    }
    // Shown and saved as it is, never looked up all over.
    procedure.step(348, [&] { run.results = ReadTextFile(outputFile, DecodedRoom::MappedAtOnce); });
    procedure.step(350, [&] {
        run.host.beforeDeletingFile();
        RemoveFile(outputFile);
    });
}

} // namespace lexiweave

namespace lexiweave {

// Lone surrogates (a byte that is not UTF-8, half of a UTF-16 pair) stay
// as they are, for the output to write as it writes every tool's: only the
// characters between them go through the routine.
QString removeAccentsInProcess(QString text)
{
    QString result;
    qsizetype from = 0;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar unit = text.at(at);
        if (!unit.isSurrogate())
            continue;
        if (unit.isHighSurrogate() && at + 1 < size && text.at(at + 1).isLowSurrogate()) {
            ++at;
            continue;
        }
        result += removeAccents(text.sliced(from, at - from));
        result += unit;
        from = at + 1;
    }
    if (from == 0)
        return removeAccents(std::move(text));
    return result + removeAccents(text.sliced(from));
}

} // namespace lexiweave
