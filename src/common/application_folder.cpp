#include "common/application_folder.h"

#include <QCoreApplication>

QString applicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString applicationFile(const QString &relativeName)
{
    return applicationFolder() + u'/' + relativeName;
}
