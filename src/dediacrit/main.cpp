// Dediacrit: takes the accents off the letters of "Input.txt" in the working
// folder and writes the result to "Output.txt" beside it. Both files follow
// the program's own text file rules.

#include "common/failure.h"
#include "common/text_files.h"
#include "dediacrit/accent_removal.h"

#include <QFileInfo>

#include <cstdio>

using namespace lexiweave;

int main()
{
    const QString inputName = QStringLiteral("Input.txt");
    try {
        const QFileInfo input(inputName);
        if (!input.exists())
            throw Failure(QStringLiteral("\"%1\" not found").arg(inputName));
        // A file of 0 bytes holds the empty text: "empty file" is the
        // reader's stand-in for it in a text box, not the file's content.
        // In huge pages: the run ends by giving all its memory back, which
        // for ordinary pages costs about as long again as mapping them.
        const QString text = input.isFile() && input.size() == 0
            ? QString()
            : ReadTextFile(inputName);
        // Written part by part, as converted: no joined copy. The window
        // reads it and deletes it at once: no sync to the disk.
        const std::vector<QString> parts = removeAccentsInParts(text);
        WriteTextFile(std::vector<QStringView>(parts.begin(), parts.end()), QStringLiteral("Output.txt"),
                      WrittenBreaks::AsStored, Durability::Scratch);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "Dediacrit: %s\n", qPrintable(failure.description()));
        return 1;
    }
    return 0;
}
