// Build step: writes the user's manual as the HTML page the package installs,
// from the same text the window's help shows.
#include "app/user_manual.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: make_manual OUTPUT_FILE\n", stderr);
        return 2;
    }
    QSaveFile file(arguments[1]);
    const QByteArray html = userManualHtml().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.flush() || !file.commit()) {
        std::fprintf(stderr, "make_manual: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
