#include "ui/hover_pointer.h"

// Not built yet: the pointer stays as the commands set it.
void installHoverPointerRules(WindowPointer &, const QList<QWidget *> &, const QList<QAbstractButton *> &)
{
}
