#include "common/application_folder.h"

#include <QCoreApplication>

namespace lexiweave {

QString applicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString applicationFile(const QString &folder, const QString &relativeName)
{
    return folder + u'/' + relativeName;
}

QString applicationDataFile(const QString &folder, const QString &relativeName)
{
    // The install folders, relative to the prefix, come from the build, so
    // any prefix works (/usr, /usr/local, a staging folder).
    static const QString programFolder = QStringLiteral("/" LEXIWEAVE_PROGRAM_INSTALL_DIR);
    static const QString dataFolder = QStringLiteral("/" LEXIWEAVE_DATA_INSTALL_DIR);
    if (!folder.endsWith(programFolder))
        return applicationFile(folder, relativeName);
    return applicationFile(folder.chopped(programFolder.size()) + dataFolder, relativeName);
}

} // namespace lexiweave
