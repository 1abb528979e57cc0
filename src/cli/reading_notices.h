#pragma once

#include "textio/source_reader.h"

#include <QString>

namespace lexiweave {

// What standard error says of what reading an input found.
QString readingNoticeText(const ReadingNotice &notice);

} // namespace lexiweave
