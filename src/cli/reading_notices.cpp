/*
 * Words a reading notice as subject and text for either way of reading; both values go in at once,
 * so %2 in a subject stays.
 */
#include "cli/reading_notices.h"

namespace lexiweave {

QString readingNoticeText(const ReadingNotice &notice)
{
    const QString at = QString::number(notice.notUtf8At);
    if (notice.reading == NotUtf8Reading::BytesKept)
        return QStringLiteral("%1: byte %2 is not UTF-8: it and any like it are kept as they are").arg(notice.subject, at);
    return QStringLiteral("%1: read as Windows-1252: byte %2 is not UTF-8").arg(notice.subject, at);
}

} // namespace lexiweave
