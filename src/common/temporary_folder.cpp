#include "common/temporary_folder.h"

#include <QDir>

namespace lexiweave {

QString temporaryFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath(); // Windows names it otherwise
#else
    QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        return QStringLiteral("/tmp");
    // "/tmp/" + "/name" would name the same file; only the message would show it.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
#endif
}

} // namespace lexiweave
