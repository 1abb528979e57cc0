/*
 * Sets up the drop-down list; the static initialiser installs the accessibility factory once,
 * however many boxes follow.
 */
#include "ui/selector_box.h"

#include "ui/selector_box_accessible.h"

#include <QAccessible>

SelectorBox::SelectorBox(QWidget *parent) : QComboBox(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(selectorBoxAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
}
