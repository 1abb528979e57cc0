/*
 * Describes the drop-down list to assistive technology. The current entry is its value and the
 * popup's view its one child; whether that view is visible decides both the expanded state and
 * what the menu and press actions do. The factory at the end builds this interface for a
 * SelectorBox and for no other object.
 */
#include "ui/selector_box_accessible.h"

#include "ui/selector_box.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace {

class SelectorBoxAccessible : public QAccessibleWidget
{
public:
    explicit SelectorBoxAccessible(SelectorBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text type) const override
    {
        // Only the value is answered here; the name and the rest come from the base class.
        return type == QAccessible::Value ? box()->currentText() : QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        return state;
    }

    // The list of entries, as Qt's own interface offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Both actions toggle: while the list is open, either one closes it.
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    // The cast holds because the constructor takes only a SelectorBox.
    SelectorBox *box() const { return static_cast<SelectorBox *>(widget()); }
};

} // namespace

QAccessibleInterface *selectorBoxAccessible(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<SelectorBox *>(object))
        return new SelectorBoxAccessible(box);
    return nullptr;
}
