#pragma once

#include "ui/window_pointer.h"

#include <QList>

class QAbstractButton;

// The pointer rules of a window: both leave the busy pointer alone.
void ShowNormalPointer(WindowPointer &pointer); // otherwise Default
void ShowHandPointer(WindowPointer &pointer);   // otherwise Custom

// Wires the rules to mouse moves: over one of the buttons the hand, over one
// of the surfaces (a text box's viewport included) the usual pointer. Other
// controls have no rule: the pointer keeps the last handled setting there.
void installHoverPointerRules(WindowPointer &pointer, const QList<QWidget *> &surfaces,
                              const QList<QAbstractButton *> &buttons);
