#include "ui/text_box.h"

#include "ui/box_bytes.h"

#include <Qsci/qscicommandset.h>

#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>

TextBox::TextBox(QWidget *parent) : QsciScintilla(parent)
{
    // A document without style bytes: the box never colours its text, and a
    // byte less per character matters with large texts.
    const auto document = SendScintilla(SCI_CREATEDOCUMENT, 0UL, long(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, reinterpret_cast<void *>(document));
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, reinterpret_cast<void *>(document));
    setUtf8(true);

    // QScintilla gives itself the application's font: the box takes its window's.
    if (parent)
        setFont(parent->font());
    const QPalette colours = palette();
    setColor(colours.color(QPalette::Text));
    setPaper(colours.color(QPalette::Base));
    setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
    setSelectionBackgroundColor(colours.color(QPalette::Highlight));
    setCaretForegroundColor(colours.color(QPalette::Text));
    setMargins(0);
    SendScintilla(SCI_SETMARGINLEFT, 0UL, 4L); // the inner margin of Qt's own text boxes
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, 4L);

    // Pasted line breaks stay as they are: each is one break to the tools anyway.
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 0L);
    setWrapMode(WrapWord);
    SendScintilla(SCI_SETHSCROLLBAR, 0L);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);

    // Scintilla's own line and case commands (Ctrl+L cuts a line, Ctrl+D
    // duplicates it, Ctrl+U lowers the case, Insert switches to overtype)
    // would surprise the user of an ordinary text box.
    for (const QsciCommand::Command command :
         {QsciCommand::LineDelete, QsciCommand::LineCut, QsciCommand::LineCopy, QsciCommand::LineTranspose,
          QsciCommand::LineDuplicate, QsciCommand::SelectionDuplicate, QsciCommand::MoveSelectedLinesUp,
          QsciCommand::MoveSelectedLinesDown, QsciCommand::SelectionLowerCase, QsciCommand::SelectionUpperCase,
          QsciCommand::DeleteLineLeft, QsciCommand::DeleteLineRight, QsciCommand::ReverseLines,
          QsciCommand::EditToggleOvertype, QsciCommand::ZoomIn, QsciCommand::ZoomOut}) {
        if (QsciCommand *bound = standardCommands()->find(command)) {
            bound->setKey(0);
            bound->setAlternateKey(0);
        }
    }
}

void TextBox::setBoxText(QStringView text)
{
    const QByteArray bytes = toBoxBytes(text);
    // Wrapping while the text goes in would lay out every line at once;
    // switched on afterwards, Scintilla wraps what is shown and the rest in
    // the background.
    const WrapMode wrap = wrapMode();
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes.size()) + 1); // room once, no growing copies
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0L);
    setWrapMode(wrap);
}

QByteArrayView TextBox::storedBytes() const
{
    // Scintilla's own buffer, made contiguous: nothing is copied.
    auto *self = const_cast<TextBox *>(this);
    const auto *bytes = reinterpret_cast<const char *>(self->SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArrayView(bytes, self->SendScintilla(SCI_GETLENGTH));
}

QString TextBox::boxText() const
{
    return fromBoxBytes(storedBytes(), LineBreaks::CrLf);
}

QByteArray TextBox::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    // The base class would convert the text with strict UTF-8, losing lone surrogates.
    rectangular = source->hasFormat(QStringLiteral("text/x-qscintilla-rectangular"));
    // Every paste and drop passes here just before Scintilla inserts the text.
    const_cast<TextBox *>(this)->holdWrapping();
    return toBoxBytes(source->text());
}

void TextBox::holdWrapping()
{
    // Showing the text cursor after a long inserted text would make Scintilla
    // wrap every line up to it before returning; wrapped again once the
    // insertion is over, those lines are wrapped in the background instead.
    const WrapMode wrap = wrapMode();
    if (wrap == WrapNone)
        return;
    setWrapMode(WrapNone);
    QTimer::singleShot(0, this, [this, wrap] { setWrapMode(wrap); });
}

QMimeData *TextBox::toMimeData(const QByteArray &text, bool rectangular) const
{
    QMimeData *data = QsciScintilla::toMimeData(text, rectangular);
    data->setText(fromBoxBytes(text, LineBreaks::AsStored));
    return data;
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the dialog the box is in, as with Qt's own text boxes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    // QScintilla types only characters of one UTF-16 unit: a character
    // outside the BMP (an emoji, say) would be dropped.
    const QString typed = event->text();
    if (typed.size() == 2 && QChar::isSurrogate(typed.at(0).unicode())
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        SendScintilla(SCI_REPLACESEL, toBoxBytes(typed).constData());
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

namespace {

// Scintilla sets the viewport's pointer on every mouse event (an arrow over
// a selection, for one). The pointer is the window's to set: the text cursor,
// or the busy or hand pointer while the window shows one.
class PointerKept
{
public:
    explicit PointerKept(QWidget *viewport) : m_viewport(viewport), m_pointer(viewport->cursor()) {}
    ~PointerKept() { m_viewport->setCursor(m_pointer); }
    PointerKept(const PointerKept &) = delete;
    PointerKept &operator=(const PointerKept &) = delete;

private:
    QWidget *m_viewport;
    QCursor m_pointer;
};

} // namespace

void TextBox::mouseMoveEvent(QMouseEvent *event)
{
    const PointerKept kept(viewport());
    QsciScintilla::mouseMoveEvent(event);
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    const PointerKept kept(viewport());
    QsciScintilla::mousePressEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    const PointerKept kept(viewport());
    QsciScintilla::mouseReleaseEvent(event);
}
