/*
 * Styles a window from an optional file: a missing one ends the work silently, one that is there
 * but fails to load ends in an exception.
 */
#include "app/skin.h"

#include "common/application_folder.h"
#include "common/failure.h"
#include "ui/button_face.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QWidget>

using namespace lexiweave;

void ApplySkin(QWidget &window, const QString &applicationFolder)
{
    const QString path = applicationFile(applicationFolder, QStringLiteral("x/o.cjs"));
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden())
        return;
    // Runs before the file is opened, so these colours stay when a Failure follows.
    ApplyButtonFaceColours(window);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot load skin \"%1\": %2").arg(path, file.errorString()));
    // Stateless: a sheet that ends inside a character is refused, not cut short.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString styleSheet = utf8.decode(file.readAll());
    // readAll reports no failure itself, so file.error() is asked as well.
    if (utf8.hasError() || file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot load skin \"%1\": not a UTF-8 style sheet").arg(path));
    window.setStyleSheet(styleSheet);
}
