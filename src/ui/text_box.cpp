#include "ui/text_box.h"

#include "ui/box_bytes.h"

#include <QMimeData>

TextBox::TextBox(QWidget *parent) : QsciScintilla(parent)
{
    // A document without style bytes: the box never colours its text, and a
    // byte less per character matters with large texts.
    const auto document = SendScintilla(SCI_CREATEDOCUMENT, 0UL, long(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, reinterpret_cast<void *>(document));
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, reinterpret_cast<void *>(document));
    setUtf8(true);

    setFont(font()); // the window's, into Scintilla's styles
    const QPalette colours = palette();
    setColor(colours.color(QPalette::Text));
    setPaper(colours.color(QPalette::Base));
    setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
    setSelectionBackgroundColor(colours.color(QPalette::Highlight));
    setCaretForegroundColor(colours.color(QPalette::Text));
    setMargins(0);
    SendScintilla(SCI_SETMARGINLEFT, 0UL, 4L); // the inner margin of Qt's own text boxes
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, 4L);

    setWrapMode(WrapWord);
    SendScintilla(SCI_SETHSCROLLBAR, 0L);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    // The base class says whether the text is a rectangular block; its bytes
    // would have lost lone surrogates.
    QsciScintilla::fromMimeData(source, rectangular);
    return toBoxBytes(source->text());
}

QMimeData *TextBox::toMimeData(const QByteArray &text, bool rectangular) const
{
    QMimeData *data = QsciScintilla::toMimeData(text, rectangular);
    data->setText(fromBoxBytes(text, LineBreaks::AsStored));
    return data;
}
