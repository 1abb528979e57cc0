/*
 * Presents the results box to assistive technology as read-only, multi-line text. The factory at
 * the end wraps a ResultsBox in an interface object that keeps no copy of the text but reads it
 * from the box on each call. Queries around an offset pass through spanAround, which picks a range
 * by boundary type; spanText then reports the range and cuts out its text, while noText answers
 * where there is nothing to give.
 */
#include "ui/results_box_accessible.h"

#include "ui/results_box.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

namespace {

// Word and sentence boundaries are looked for this far around an offset: a
// result may be hundreds of megabytes.
constexpr qsizetype searchReach = 4096;

// A half-open range of UTF-16 units: end is one past the last.
struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// The line holding offset, its closing line break included. In "ab\ncd", offset 2 is the break
// itself and gives 0 to 3; offset 3 gives 3 to 5.
Span lineAround(QStringView text, qsizetype offset)
{
    // A backward search from -1 would start at the last character, so offset 0 is answered without
    // one.
    const qsizetype start = offset == 0 ? 0 : text.lastIndexOf(u'\n', offset - 1) + 1;
    const qsizetype lineBreak = text.indexOf(u'\n', offset);
    return {start, lineBreak < 0 ? text.size() : lineBreak + 1};
}

// Looks for boundaries in a slice around offset and shifts them back by from. In a long text,
// offset 10000 gets the slice 5904 to 14096 and is position 4096 in it. A unit reaching beyond the
// slice is cut at its edge.
Span boundedAround(QStringView text, qsizetype offset, QTextBoundaryFinder::BoundaryType type)
{
    const qsizetype from = qMax<qsizetype>(0, offset - searchReach);
    const QStringView slice = text.sliced(from, qMin(text.size(), offset + searchReach) - from);
    QTextBoundaryFinder finder(type, slice.data(), slice.size());
    finder.setPosition(offset - from);
    // An offset already on a boundary starts its own unit; stepping back from there would take in
    // the one before.
    qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(offset - from);
    qsizetype end = finder.toNextBoundary();
    // Either search gives -1 when it finds no boundary; the slice's edge then stands in.
    return {from + qMax<qsizetype>(0, start), end < 0 ? from + slice.size() : from + end};
}

Span spanAround(QStringView text, qsizetype offset, QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::CharBoundary:
        return boundedAround(text, offset, QTextBoundaryFinder::Grapheme);
    case QAccessible::WordBoundary:
        return boundedAround(text, offset, QTextBoundaryFinder::Word);
    case QAccessible::SentenceBoundary:
        return boundedAround(text, offset, QTextBoundaryFinder::Sentence);
    // Only line breaks in the text count, not the rows it is wrapped into on screen.
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return lineAround(text, offset);
    case QAccessible::NoBoundary:
        break;
    }
    return {0, text.size()};
}

class ResultsBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ResultsBoxAccessible(ResultsBox *box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is the second base class, so the cast has to adjust the pointer
        // before it becomes a void pointer.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? boxText() : QAccessibleWidget::text(type);
    }

    // Nothing can be selected in the disabled box, and its cursor stays at the start.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

    QString text(int startOffset, int endOffset) const override
    {
        return boxText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(boxText().size()); }
    // Only the shown beginning has places on the screen.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        const QString &text = boxText();
        if (offset < 0 || offset > text.size())
            return noText(startOffset, endOffset);
        // Without characters, size() - 1 below would be -1; an empty text gives the empty span 0
        // to 0.
        if (text.isEmpty())
            return spanText(text, {}, startOffset, endOffset);
        // The position after the last character belongs to the last unit: in "ab", offset 2 is
        // looked up as 1.
        return spanText(text, spanAround(text, qMin<qsizetype>(offset, text.size() - 1), type), startOffset,
                        endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        const QString &text = boxText();
        if (offset <= 0 || offset > text.size())
            return noText(startOffset, endOffset);
        // At the end of the text the last unit is itself the one before. Elsewhere the answer is
        // the unit holding the character just ahead of the current one. With lines in "one\ntwo",
        // offset 7 gives 4 to 7 and offset 5 gives 0 to 4.
        const Span at = spanAround(text, offset == text.size() ? offset - 1 : offset, type);
        if (offset == text.size())
            return spanText(text, at, startOffset, endOffset);
        if (at.start == 0)
            return noText(startOffset, endOffset);
        return spanText(text, spanAround(text, at.start - 1, type), startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        const QString &text = boxText();
        if (offset < 0 || offset >= text.size())
            return noText(startOffset, endOffset);
        const Span at = spanAround(text, offset, type);
        if (at.end >= text.size())
            return noText(startOffset, endOffset);
        // As end is exclusive, it is already the first offset of the next unit.
        return spanText(text, spanAround(text, at.end, type), startOffset, endOffset);
    }

private:
    // The cast holds because the constructor takes only a ResultsBox.
    const QString &boxText() const { return static_cast<const ResultsBox *>(widget())->text(); }

    static QString spanText(const QString &text, Span span, int *startOffset, int *endOffset)
    {
        *startOffset = int(span.start);
        *endOffset = int(span.end);
        return text.sliced(span.start, span.end - span.start);
    }

    static QString noText(int *startOffset, int *endOffset)
    {
        *startOffset = *endOffset = -1;
        return {};
    }
};

} // namespace

QAccessibleInterface *resultsBoxAccessible(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<ResultsBox *>(object))
        return new ResultsBoxAccessible(box);
    // Null leaves other objects to Qt's remaining factories.
    return nullptr;
}
