#pragma once

#include <QString>

class QWidget;

// Applies "x/o.cjs" in the application folder, a Qt style sheet, to the window.
// Without that ordinary file nothing changes; with it the window takes the
// button-face colours first, and a sheet that cannot be read or is not
// UTF-8 throws Failure.
void ApplySkin(QWidget &window, const QString &applicationFolder);
