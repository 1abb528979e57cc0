// Dediacrit: takes the accents off the letters of "Input.txt" in the working
// folder and writes the result to "Output.txt" beside it. Both files follow
// the program's own text file rules.

#include "common/failure.h"
#include "common/text_files.h"
#include "dediacrit/accent_removal.h"

#include <QFile>

#include <cstdio>

static int fail(const QString &message)
{
    std::fprintf(stderr, "Dediacrit: %s\n", qPrintable(message));
    return 1;
}

int main()
{
    const QString inputName = QStringLiteral("Input.txt");
    QFile input(inputName);
    if (!input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open \"%1\": %2").arg(inputName, input.errorString()));
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read \"%1\": %2").arg(inputName, input.errorString()));
    input.close();

    try {
        // An empty input gives an empty output: the "empty file" text is the
        // reader's stand-in for a file of 0 bytes, not the file's content.
        WriteTextFile(removeAccents(decodeTextBytes(bytes)), QStringLiteral("Output.txt"));
    } catch (const Failure &failure) {
        return fail(failure.description());
    }
    return 0;
}
