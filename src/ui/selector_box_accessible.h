#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// The accessible interface of a SelectorBox: its name, the selected entry as
// its value, the list of entries as its child, and the action that opens it.
// An accessibility factory for QAccessible::installFactory.
QAccessibleInterface *selectorBoxAccessible(const QString &className, QObject *object);
