#pragma once

#include <QIcon>
#include <QImage>

#include <array>

// The sizes at which the icon is drawn: those window managers ask for, and
// those the desktop's icon theme installs.
inline constexpr std::array applicationIconSizes{16, 24, 32, 48, 64, 128, 256};

// The program's icon at one size.
QImage applicationIconImage(int size);

// The program's icon, drawn at every size above.
QIcon applicationIcon();
