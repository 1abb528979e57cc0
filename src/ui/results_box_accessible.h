#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// Assistive technology reads the Results box's whole exact text, not the
// beginning it shows. An accessibility factory for QAccessible::installFactory.
QAccessibleInterface *resultsBoxAccessible(const QString &className, QObject *object);
