#include "ui/hover_pointer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QHash>
#include <QMouseEvent>

void ShowNormalPointer(WindowPointer &pointer)
{
    if (pointer.shape() != WindowPointer::Shape::Busy)
        pointer.setShape(WindowPointer::Shape::Default);
}

void ShowHandPointer(WindowPointer &pointer)
{
    if (pointer.shape() != WindowPointer::Shape::Busy)
        pointer.setShape(WindowPointer::Shape::Custom);
}

namespace {

// Watches the mouse moves of a window's handled controls and applies their rule.
class HoverPointerRules : public QObject
{
public:
    using Rule = void (*)(WindowPointer &);

    explicit HoverPointerRules(WindowPointer &pointer) : QObject(&pointer.window()), m_pointer(pointer) {}

    void watch(QWidget *widget, Rule rule)
    {
        // Without tracking, a widget only hears of moves while a button is held.
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        m_rules.insert(widget, rule);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseMove)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A move a child left unhandled travels on to its parent: only the
        // control actually under the pointer runs its rule, so the window
        // surface does not undo the hand of a button.
        if (widget->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            return false;
        m_rules.value(widget)(m_pointer);
        return false;
    }

private:
    WindowPointer &m_pointer;
    QHash<QObject *, Rule> m_rules;
};

} // namespace

void installHoverPointerRules(WindowPointer &pointer, const QList<QWidget *> &surfaces,
                              const QList<QAbstractButton *> &buttons)
{
    auto *rules = new HoverPointerRules(pointer);
    for (QWidget *surface : surfaces) {
        rules->watch(surface, ShowNormalPointer);
        // A text box hears the mouse through its viewport.
        if (auto *box = qobject_cast<QAbstractScrollArea *>(surface))
            rules->watch(box->viewport(), ShowNormalPointer);
    }
    for (QAbstractButton *button : buttons)
        rules->watch(button, ShowHandPointer);
}
