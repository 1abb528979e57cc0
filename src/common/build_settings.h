#pragma once

#include <QString>

// Addresses chosen when the program is built (CMake cache variables).
QString supportAddress();
QString homePageAddress();
