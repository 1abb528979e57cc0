#pragma once

#include <QPalette>

// The colours a window of the program is designed in, whatever the desktop
// theme: white surfaces and boxes, black text, light grey button faces. The
// text of disabled controls stays readable (at least 4.5:1 against its
// background).
QPalette designPalette();
