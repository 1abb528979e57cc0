/*
 * Holds the main window's key table and hands out a view of it.
 */
#include "app/window_keys.h"

// Static storage keeps the returned span valid; the order here is also that of the manual's rows.
static constexpr WindowKey keys[]{
    {Qt::ControlModifier | Qt::Key_Return, "PushButton2", u"Start Manipulating"},
    {Qt::ControlModifier | Qt::Key_O, "PushButton4", u"Load Text From Text File"},
    {Qt::ControlModifier | Qt::Key_S, "PushButton6", u"Save Results As Text File"},
    {Qt::ControlModifier | Qt::Key_P, "PushButton3", u"Print Results"},
    {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_C, "PushButton9", u"Copy Results To Clipboard"},
    {QKeyCombination(Qt::Key_F1), nullptr, u"Open the user's manual"},
};

std::span<const WindowKey> windowKeys()
{
    return keys;
}
