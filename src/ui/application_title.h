#pragma once

#include <QString>

// The title of every message box and prompt that names none of its own.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// The application title made from a window caption: cut at the last space
// (at least once) until it is at most 40 characters long.
QString ShortenAppTitle(const QString &caption);
