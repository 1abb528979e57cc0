#include "tools/accent_tool.h"

#include "common/failure.h"
#include "common/process_runner.h"
#include "common/text_files.h"
#include "dediacrit/accent_removal.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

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

void removeLetterAccents(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    // A new owner-only folder for every run: no other user or copy of the
    // program can read or plant the exchange files, and no output of an
    // earlier run can be taken for this one's. Removed with its content
    // when the tool returns, also after failures.
    QTemporaryDir exchangeFolder;
    const QString inputFile = exchangeFolder.filePath(QStringLiteral("Input.txt"));
    const QString outputFile = exchangeFolder.filePath(QStringLiteral("Output.txt"));

    procedure.step(338, [&] {
        if (!exchangeFolder.isValid())
            throw Failure(QStringLiteral("Cannot create a folder for the accent converter's files: %1")
                              .arg(exchangeFolder.errorString()));
        WriteTextFile(withLoneSurrogatesReplaced(run.host.inputText()), inputFile);
    });
    if (procedure.test(340, [&] { return !isOrdinaryFile(inputFile); }))
        return;

    QString converter;
    bool converterRan = false;
    procedure.step(342, [&] {
        converter = converterPath(run.host.applicationFolder());
        // Started directly with no arguments: nothing in the text or the paths
        // can turn into a command.
        if (RunAndWait(converter, {}, exchangeFolder.path(), 0) == RunAndWaitStartFailed) {
            throw Failure(QStringLiteral("The accent converter \"%1\" %2")
                              .arg(QDir::toNativeSeparators(converter),
                                   QFileInfo::exists(converter) ? QStringLiteral("cannot be started")
                                                                : QStringLiteral("is missing")));
        }
        converterRan = true;
    });
    procedure.step(344, [&] { RemoveFile(inputFile); });

    if (procedure.test(346, [&] { return !isOrdinaryFile(outputFile); })) {
        if (converterRan) {
            procedure.step(346, [&] {
                throw Failure(QStringLiteral("The accent converter \"%1\" ended without writing \"Output.txt\"")
                                  .arg(QDir::toNativeSeparators(converter)));
            });
        }
        return;
    }
    procedure.step(348, [&] { run.results = ReadTextFile(outputFile); });
    procedure.step(350, [&] { RemoveFile(outputFile); });
}
