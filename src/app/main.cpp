#include "app/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>

using namespace lexiweave;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(LEXIWEAVE_VERSION));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(LEXIWEAVE_APP_ID));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reshapes plain text in a window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A text file to load into the input box."),
                                 QStringLiteral("[FILE]"));
    parser.process(application);

    Form1 window;
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    // "Open with" from a file manager: the file goes in as "Load Text From Text File" would load it.
    if (!parser.positionalArguments().isEmpty())
        window.loadTextFile(parser.positionalArguments().constFirst());
    return application.exec();
}
