#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lexiweave {

struct CatalogueEntry;

// One finished call of the real lexiweave-cli program.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The built lexiweave-cli program, and the program folder of the build that
// holds it beside the accent converter and the sample text.
QString cliProgram();
QString programFolder();

// Runs lexiweave-cli with the arguments, standard input fed the bytes and
// then closed, in the given working folder (the current one when empty).
CliRun runCli(const QStringList &arguments, const QByteArray &standardInput = {},
              const QString &workingFolder = {});
// The same with another copy of the program.
CliRun runCliAt(const QString &program, const QStringList &arguments, const QByteArray &standardInput = {},
                const QString &workingFolder = {});

// The same with these variables added to the environment.
CliRun runCliWithEnvironment(const QStringList &arguments, const QByteArray &standardInput,
                             const QStringList &variables);

// What lexiweave-cli wrote while its standard input stayed open, a write at
// a time, and how the run ended once the input was closed.
struct PipedRun
{
    QList<QByteArray> outs;
    CliRun end; // its output: what came after the input was closed
};

// Runs lexiweave-cli and writes each of `written` into its standard input in
// turn, each time reading its output until it gave as many bytes as the
// same place of `expected` holds (nothing, when that is empty), however long
// that takes: the test's own limit ends a run that hangs. Stops early when
// the program ends or closes its output.
PipedRun runCliWritingInTurn(const QStringList &arguments, const QList<QByteArray> &written,
                             const QList<QByteArray> &expected, const QString &workingFolder = {});

// Runs a shell script, with $CLI naming the program, for what only a shell
// can set up: closed or redirected streams, resource limits, names that are
// not UTF-8. Standard input is empty.
CliRun runCliScript(const QString &script, const QString &workingFolder);

// The tool's short name and its options with the answers of its manual's
// example: a call that every tool, a new one too, can make.
QStringList exampleArguments(const CatalogueEntry &tool);

} // namespace lexiweave
