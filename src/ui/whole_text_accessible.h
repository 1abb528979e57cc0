#pragma once

#include <QAccessibleWidget>

// An editing box read by assistive technology as one whole QString, in
// UTF-16 offsets: the text, its parts around an offset (words and sentences
// looked for a few thousand characters around it only, as a text may be
// hundreds of megabytes), no places on the screen. The box says what its
// whole text is, where its cursor is and what is selected.
class WholeTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit WholeTextAccessible(QWidget *box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

protected:
    virtual QString wholeText() const = 0;
};
