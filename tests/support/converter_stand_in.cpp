/*
 * Writes shell scripts that take the accent converter's place and looks at the processes they
 * leave behind. A hanging script records process ids in files, which processIdIn() reads back for
 * processRuns() to look up in /proc.
 */
#include "support/converter_stand_in.h"

#include "support/cli_runner.h"
#include "support/file_signal.h"

#include <QDir>
#include <QFile>

namespace lexiweave {

QString writeConverterStandIn(const QString &folder, const QString &script, bool executable)
{
    QDir().mkpath(folder);
    if (script.isEmpty())
        return folder;
    QFile converter(folder + QStringLiteral("/Dediacrit"));
    if (converter.open(QIODevice::WriteOnly))
        converter.write("#!/bin/sh\n" + script.toUtf8() + '\n');
    converter.close();
    if (executable)
        converter.setPermissions(converter.permissions() | QFileDevice::ExeOwner);
    return folder;
}

QString cliBesideConverterStandIn(const QString &folder, const QString &script)
{
    writeConverterStandIn(folder, script);
    const QString copy = folder + QStringLiteral("/lexiweave-cli");
    QFile::copy(cliProgram(), copy);
    return copy;
}

QString hangingConverterScript(const QString &pidFile, const QString &beforeWaiting, const QString &child)
{
    // The trap comes before %1, so that `beforeWaiting` can replace it. The child's id is written
    // before the script's own: once `pidFile` holds an id, the child's is there too.
    return QStringLiteral("trap \"echo TERM > '%2.ended'; exit 143\" TERM\n%1\n%4 &\necho $! > '%2.child'\n"
                          "echo $$ > '%2'\n%3")
        .arg(beforeWaiting, pidFile, shellWaitForFile(pidFile + QStringLiteral(".never")), child);
}

qint64 processIdIn(const QString &pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state …": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    // In "7 (a b) S 1" the last ')' is at 6, so the state 'S' is at 8. An empty read gives -1 + 2
    // = 1, past the end, and counts as ended.
    const qsizetype afterName = line.lastIndexOf(')') + 2;
    return afterName < line.size() && line[afterName] != 'Z' && line[afterName] != 'X';
}

} // namespace lexiweave
