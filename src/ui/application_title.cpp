/*
 * Holds one application title for the whole process and shortens window captions to make one.
 */
#include "ui/application_title.h"

static QString &storedTitle()
{
    static QString title;
    return title;
}

QString applicationTitle()
{
    return storedTitle();
}

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

QString ShortenAppTitle(const QString &caption)
{
    QString title = caption;
    do {
        const qsizetype lastSpace = title.lastIndexOf(u' ');
        // A caption without a space cannot be cut further.
        title.truncate(lastSpace < 0 ? title.size() : lastSpace);
        // Without this exit, a caption of over 40 characters with no space would loop forever.
        if (lastSpace < 0)
            break;
    } while (title.size() > 40);
    return title;
}
