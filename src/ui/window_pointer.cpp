#include "ui/window_pointer.h"

void WindowPointer::setShape(Shape shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    switch (shape) {
    case Shape::Default:
        restoreAll();
        break;
    case Shape::Custom:
        overrideAll(m_customPicture.value_or(QCursor(Qt::PointingHandCursor)));
        break;
    case Shape::Busy:
        overrideAll(QCursor(Qt::WaitCursor));
        break;
    }
}

void WindowPointer::overrideAll(const QCursor &cursor)
{
    // Controls with a pointer of their own (the text boxes' viewports) would
    // hide the window's setting, so they take it too until Default returns.
    if (m_ownCursors.empty()) {
        for (QWidget *child : m_window.findChildren<QWidget *>()) {
            if (child->testAttribute(Qt::WA_SetCursor))
                m_ownCursors.push_back({child, child->cursor()});
        }
    }
    m_window.setCursor(cursor);
    for (const OwnCursor &own : m_ownCursors) {
        if (own.widget)
            own.widget->setCursor(cursor);
    }
}

void WindowPointer::restoreAll()
{
    m_window.unsetCursor();
    for (const OwnCursor &own : m_ownCursors) {
        if (own.widget)
            own.widget->setCursor(own.cursor);
    }
    m_ownCursors.clear();
}
