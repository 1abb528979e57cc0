#pragma once

#include "ui/window_pointer.h"

#include <QList>

class QAbstractButton;

// The hover rules of a window: moving over one of the buttons shows the hand,
// moving over one of the surfaces the usual pointer; neither ever replaces
// the busy pointer.
void installHoverPointerRules(WindowPointer &pointer, const QList<QWidget *> &surfaces,
                              const QList<QAbstractButton *> &buttons);
