// Build step: writes the window's icon as the PNG files of the desktop's icon
// theme, so the menu shows exactly the picture the window does.
#include "ui/application_icon.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: make_icons OUTPUT_FOLDER ICON_NAME\n", stderr);
        return 2;
    }
    const QString folder = arguments[1];
    for (int size : applicationIconSizes) {
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = sizeFolder + u'/' + arguments[2] + QStringLiteral(".png");
        if (!QDir().mkpath(sizeFolder) || !applicationIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
