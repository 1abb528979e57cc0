/*
 * Starts child processes for tests, hands them input and collects what they print. The calls
 * differ in how they set up the process (program, folder, environment, shell script), and all but
 * the piped one go straight on to finish, which feeds, waits and collects. runCliWritingInTurn
 * first trades writes and reads with the program and leaves only the end of the run to finish.
 */
#include "support/cli_runner.h"

#include "tools/tool_catalogue.h"
#include "tools/tool_manual.h"

#include <QFileInfo>
#include <QProcess>

namespace lexiweave {

QString cliProgram()
{
    return QStringLiteral(LEXIWEAVE_CLI_PROGRAM);
}

QString programFolder()
{
    return QFileInfo(cliProgram()).absolutePath();
}

namespace {

// An early return gives the default CliRun, so a program that cannot start, crashes or takes over
// two minutes shows exit code -1 and no output, even if it printed something.
CliRun finish(QProcess &process, const QByteArray &standardInput)
{
    CliRun run;
    if (!process.waitForStarted())
        return run;
    process.write(standardInput);
    // Without this a program that reads its input to the end would never meet that end and would
    // wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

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
    return finish(process, standardInput);
}

CliRun runCliWithEnvironment(const QStringList &arguments, const QByteArray &standardInput,
                             const QStringList &variables)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the first = splits: "A=b=c" sets A to "b=c". A variable that the system environment
    // already has is replaced.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.start(cliProgram(), arguments);
    return finish(process, standardInput);
}

PipedRun runCliWritingInTurn(const QStringList &arguments, const QList<QByteArray> &written,
                             const QList<QByteArray> &expected, const QString &workingFolder)
{
    PipedRun run;
    QProcess cli;
    cli.setWorkingDirectory(workingFolder);
    cli.start(cliProgram(), arguments);
    if (!cli.waitForStarted())
        return run;
    for (qsizetype step = 0; step < written.size(); ++step) {
        if (cli.write(written[step]) != written[step].size() || !cli.waitForBytesWritten())
            return run;
        QByteArray out;
        // value gives empty bytes past the end of the list, so such a step only writes. Output
        // arrives in chunks of any size, so reading goes on until the count is reached, and more
        // bytes than expected may be kept.
        while (out.size() < expected.value(step).size()) {
            if (!cli.waitForReadyRead(-1))
                return run;
            out += cli.readAllStandardOutput();
        }
        run.outs.append(out);
    }
    run.end = finish(cli, {});
    return run;
}

CliRun runCliScript(const QString &script, const QString &workingFolder)
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLI"), cliProgram());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    return finish(process, {});
}

QStringList exampleArguments(const CatalogueEntry &tool)
{
    QStringList arguments{tool.shortName.toString()};
    const ToolManual &manual = toolManual(tool);
    // Answers are matched to options by place, so the manual's example needs at least as many
    // answers as the tool asks options.
    for (size_t i = 0; i < tool.options.asked.size(); ++i)
        arguments << QStringLiteral("--") + tool.options.asked[i].name.toString() << manual.example.answers[i].toString();
    return arguments;
}

} // namespace lexiweave
