#include "ui/text_box_accessible.h"

#include "ui/box_bytes.h"
#include "ui/text_box.h"
#include "ui/whole_text_accessible.h"

#include <QList>

namespace {

class QuietTextBoxAccessible;

QList<QuietTextBoxAccessible *> &standIns()
{
    static QList<QuietTextBoxAccessible *> made;
    return made;
}

// Offsets are Scintilla's UTF-16 code units: each byte of a lone
// surrogate's three counts as one there, where the whole text holds one
// unit for it.
class QuietTextBoxAccessible : public WholeTextAccessible
{
public:
    explicit QuietTextBoxAccessible(TextBox *box) : WholeTextAccessible(box) { standIns().append(this); }
    ~QuietTextBoxAccessible() override { standIns().removeOne(this); }
    QuietTextBoxAccessible(const QuietTextBoxAccessible &) = delete;
    QuietTextBoxAccessible &operator=(const QuietTextBoxAccessible &) = delete;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        state.readOnly = box()->isReadOnly();
        state.editable = !box()->isReadOnly();
        return state;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        // With nothing selected, or an index other than 0, both offsets come back as 0.
        const bool selected = selectionIndex == 0 && selectionCount() == 1;
        *startOffset = selected ? offsetOf(send(TextBox::SCI_GETSELECTIONSTART)) : 0;
        *endOffset = selected ? offsetOf(send(TextBox::SCI_GETSELECTIONEND)) : 0;
    }
    int selectionCount() const override { return send(TextBox::SCI_GETSELECTIONEMPTY) ? 0 : 1; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        // Collapses the selection onto the text cursor, which stays where it is.
        if (selectionIndex == 0)
            send(TextBox::SCI_SETEMPTYSELECTION, send(TextBox::SCI_GETCURRENTPOS));
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // The start becomes the anchor and the end becomes the text cursor.
        if (selectionIndex == 0)
            send(TextBox::SCI_SETSEL, positionOf(startOffset), positionOf(endOffset));
    }
    int cursorPosition() const override { return offsetOf(send(TextBox::SCI_GETCURRENTPOS)); }
    void setCursorPosition(int position) override { send(TextBox::SCI_GOTOPOS, positionOf(position)); }

private:
    TextBox *box() const { return static_cast<TextBox *>(widget()); }
    long send(unsigned int message, long first = 0, long second = 0) const
    {
        return box()->SendScintilla(message, static_cast<unsigned long>(first), second);
    }
    // Counts the UTF-16 units between the start of the document and a byte position: after one
    // two-byte letter and one four-byte emoji, position 6 gives offset 3.
    int offsetOf(long position) const { return int(send(TextBox::SCI_COUNTCODEUNITS, 0, position)); }
    // The way back, walking from position 0: in that same text, offset 3 gives byte position 6.
    long positionOf(int offset) const { return send(TextBox::SCI_POSITIONRELATIVECODEUNITS, 0, offset); }
    QString wholeText() const override { return box()->storedText(); }
};

QAccessibleInterface *textBoxAccessible(const QString &, QObject *object)
{
    // Returning nothing leaves the box to QScintilla's factory.
    if (auto *box = qobject_cast<TextBox *>(object); box && !QAccessible::isActive())
        return new QuietTextBoxAccessible(box);
    return nullptr;
}

class StandInsDropped : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active)
            return;
        // Loops over a copy, because each deletion runs a destructor that takes its entry out of
        // the shared list.
        const QList<QuietTextBoxAccessible *> dropped = standIns();
        for (QuietTextBoxAccessible *standIn : dropped)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(standIn));
    }
};

} // namespace

void installTextBoxAccessible()
{
    // Static because QAccessible keeps the pointer after this function returns.
    static StandInsDropped observer;
    // Every TextBox constructor calls this function, but the initializer runs only the first time.
    static const bool installed = [] {
        QAccessible::installFactory(textBoxAccessible);
        QAccessible::installActivationObserver(&observer);
        return true;
    }();
    Q_UNUSED(installed);
}
