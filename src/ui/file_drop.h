#pragma once

#include <QString>

#include <functional>

class QWidget;

// Lets the widget take a file dropped from a file manager: the drop hands the
// file's path to `open` instead of letting the widget paste its name, and
// tells the source it was copied (never moved). Drops
// of anything but local files go on as before.
void acceptFileDrops(QWidget &widget, std::function<void(const QString &path)> open);
