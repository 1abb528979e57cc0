#include "ui/text_box.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

QString textBoxText(const QPlainTextEdit &box)
{
    // One pass: QString::replace with a longer replacement rewrites the whole
    // text again for every thousand or so breaks.
    const QString raw = box.document()->toRawText();
    QString text;
    text.reserve(raw.size() + raw.count(QChar::ParagraphSeparator));
    qsizetype start = 0;
    for (qsizetype at = raw.indexOf(QChar::ParagraphSeparator); at >= 0;
         at = raw.indexOf(QChar::ParagraphSeparator, start)) {
        text.append(QStringView(raw).sliced(start, at - start)).append(u"\r\n");
        start = at + 1;
    }
    text.append(QStringView(raw).sliced(start));
    return text;
}

namespace {

// Shift+Enter would type a soft break (U+2028), which looks like a line break
// but is none to the tools: the box makes it an ordinary one.
class OrdinaryLineBreaks : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::InsertLineSeparator)) {
            static_cast<QPlainTextEdit *>(watched)->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        return false;
    }
};

} // namespace

void setUpTextBox(QPlainTextEdit &box)
{
    box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.installEventFilter(new OrdinaryLineBreaks(&box));
}
