#pragma once

#include <QString>

namespace lexiweave {

// Addresses chosen when the program is built (CMake cache variables).
QString supportAddress();
QString homePageAddress();

} // namespace lexiweave
