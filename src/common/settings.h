#pragma once

#include <QString>

namespace lexiweave {

// The one value kept between runs: the index of the last selected tool, as
// decimal text under "Tarnwick" / "Lexiweave Software" / "Operation".
QString readStoredOperation();
void storeOperation(int index);

} // namespace lexiweave
