#include "support/cli_runner.h"

#include <QFileInfo>
#include <QProcess>

QString cliProgram()
{
    return QStringLiteral(LEXIWEAVE_CLI_PROGRAM);
}

QString programFolder()
{
    return QFileInfo(cliProgram()).absolutePath();
}

CliRun runCli(const QStringList &arguments, const QByteArray &standardInput, const QString &workingFolder)
{
    return runCliAt(cliProgram(), arguments, standardInput, workingFolder);
}

CliRun runCliAt(const QString &program, const QStringList &arguments, const QByteArray &standardInput,
                const QString &workingFolder)
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    CliRun run;
    if (!process.waitForStarted())
        return run;
    process.write(standardInput);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
