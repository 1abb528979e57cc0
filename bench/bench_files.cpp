// Reads a file the way the window loads one, and with a second name writes
// the text back the way the window saves it: a whole process to time beside
// `cat` (bench/side_by_side.sh).
//
//   lexiweave_bench_files IN [OUT]

#include "common/text_files.h"

#include <QCoreApplication>

#include <cstdio>

using namespace lexiweave;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fputs("usage: lexiweave_bench_files IN [OUT]\n", stderr);
        return 2;
    }
    const QString text = ReadTextFile(arguments[1]);
    if (arguments.size() == 3)
        WriteTextFile(text, arguments[2]);
    return 0;
}
