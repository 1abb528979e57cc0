/*
 * Answers questions about a box's text by asking wholeText() for it afresh on each call and
 * cutting a piece out. Pieces are half-open spans, start included and end not, found by
 * spanAround() from an offset inside the text. The methods for the piece at, before and after an
 * offset check the offset first, find the span, and step to a neighbour by asking again for the
 * unit just outside it. The free helpers rely on those checks and make none of their own.
 */
#include "ui/whole_text_accessible.h"

#include <QTextBoundaryFinder>

namespace {

// Word and sentence boundaries are looked for this far around an offset: a
// result may be hundreds of megabytes.
constexpr qsizetype searchReach = 4096;

struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
};

Span lineAround(QStringView text, qsizetype offset)
{
    // Offset 0 is a case of its own, since lastIndexOf() takes -1 as the last character and would
    // search the whole text. A line feed belongs to the line it ends: in "ab\ncd" offset 2 gives
    // {0, 3} and offset 3 gives {3, 5}.
    const qsizetype start = offset == 0 ? 0 : text.lastIndexOf(u'\n', offset - 1) + 1;
    const qsizetype lineBreak = text.indexOf(u'\n', offset);
    return {start, lineBreak < 0 ? text.size() : lineBreak + 1};
}

Span boundedAround(QStringView text, qsizetype offset, QTextBoundaryFinder::BoundaryType type)
{
    // At offset 10000 the slice runs from 5904 to at most 14096, and the finder starts at 4096 in
    // it. A piece that reaches past the slice is cut at its edge.
    const qsizetype from = qMax<qsizetype>(0, offset - searchReach);
    const QStringView slice = text.sliced(from, qMin(text.size(), offset + searchReach) - from);
    QTextBoundaryFinder finder(type, slice.data(), slice.size());
    finder.setPosition(offset - from);
    qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    // The search for the start may have moved the finder, so it is put back before looking for the
    // end.
    finder.setPosition(offset - from);
    qsizetype end = finder.toNextBoundary();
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
    case QAccessible::LineBoundary:
    // Lines and paragraphs are the same here: both end at a line feed, as wrapping on the screen
    // is not known.
    case QAccessible::ParagraphBoundary:
        return lineAround(text, offset);
    case QAccessible::NoBoundary:
        break;
    }
    return {0, text.size()};
}

QString spanText(const QString &text, Span span, int *startOffset, int *endOffset)
{
    *startOffset = int(span.start);
    *endOffset = int(span.end);
    return text.sliced(span.start, span.end - span.start);
}

// Offsets of -1 tell the caller that there is no such piece, unlike an empty piece at a real
// place.
QString noText(int *startOffset, int *endOffset)
{
    *startOffset = *endOffset = -1;
    return {};
}

} // namespace

void *WholeTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast has to come before the change to void *: with two base classes, the text interface
    // lies at another address than the object itself.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString WholeTextAccessible::text(QAccessible::Text type) const
{
    return type == QAccessible::Value ? wholeText() : QAccessibleWidget::text(type);
}

QString WholeTextAccessible::text(int startOffset, int endOffset) const
{
    return wholeText().mid(startOffset, endOffset - startOffset);
}

int WholeTextAccessible::characterCount() const
{
    return int(wholeText().size());
}

QString WholeTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

QString WholeTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                          int *endOffset) const
{
    const QString text = wholeText();
    // An offset equal to the size is allowed: it is the cursor behind the last character, and gets
    // the piece that holds that character.
    if (offset < 0 || offset > text.size())
        return noText(startOffset, endOffset);
    if (text.isEmpty())
        return spanText(text, {}, startOffset, endOffset);
    return spanText(text, spanAround(text, qMin<qsizetype>(offset, text.size() - 1), type), startOffset, endOffset);
}

QString WholeTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                              int *endOffset) const
{
    const QString text = wholeText();
    if (offset <= 0 || offset > text.size())
        return noText(startOffset, endOffset);
    // At the end of the text, the piece holding the last character already lies before the cursor
    // and is the answer itself.
    const Span at = spanAround(text, offset == text.size() ? offset - 1 : offset, type);
    if (offset == text.size())
        return spanText(text, at, startOffset, endOffset);
    if (at.start == 0)
        return noText(startOffset, endOffset);
    // Words are parted by pieces of their own: in "one two" the word at offset 4 is {4, 7}, and
    // the piece before it is the space, {3, 4}.
    return spanText(text, spanAround(text, at.start - 1, type), startOffset, endOffset);
}

QString WholeTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                             int *endOffset) const
{
    const QString text = wholeText();
    if (offset < 0 || offset >= text.size())
        return noText(startOffset, endOffset);
    const Span at = spanAround(text, offset, type);
    if (at.end >= text.size())
        return noText(startOffset, endOffset);
    // The end of one piece is the first unit of the next, so no step is needed: in "one two"
    // offset 1 gives {0, 3}, then {3, 4}.
    return spanText(text, spanAround(text, at.end, type), startOffset, endOffset);
}
