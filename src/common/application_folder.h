#pragma once

#include <QString>

// The folder that holds the program file; the optional files live beside it.
QString applicationFolder();

// A file in the application folder, named with '/' separators ("x/o.cjs").
QString applicationFile(const QString &relativeName);
