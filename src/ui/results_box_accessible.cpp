/*
 * Builds an accessible interface for a ResultsBox whose text comes from the string the box keeps
 * rather than from the shorter document it lays out, and which answers selection and cursor
 * requests with fixed values or ignores them.
 */
#include "ui/results_box_accessible.h"

#include "ui/results_box.h"
#include "ui/whole_text_accessible.h"

namespace {

class ResultsBoxAccessible : public WholeTextAccessible
{
public:
    explicit ResultsBoxAccessible(ResultsBox *box) : WholeTextAccessible(box) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    // Nothing can be selected in the disabled box, and its cursor stays at the start.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}

private:
    // The cast holds because the factory makes this interface only for an object that qobject_cast
    // has accepted as a ResultsBox.
    QString wholeText() const override { return static_cast<const ResultsBox *>(widget())->text(); }
};

} // namespace

QAccessibleInterface *resultsBoxAccessible(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<ResultsBox *>(object))
        return new ResultsBoxAccessible(box);
    // Null lets Qt go on to the other installed factories.
    return nullptr;
}
