/*
 * Joins file names to a folder as plain text; finding the program's own folder needs an existing
 * QCoreApplication.
 */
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

} // namespace lexiweave
