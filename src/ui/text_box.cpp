#include "ui/text_box.h"

#include "ui/box_bytes.h"
#include "ui/scintilla_wrap.h"
#include "ui/text_box_accessible.h"

#include <Qsci/qscicommandset.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include <algorithm>

using namespace lexiweave;

namespace {

// Below this many bytes, wrapping a whole text at once takes a moment only.
constexpr long largeText = 256 * 1024;

} // namespace

TextBox::TextBox(QWidget *parent) : QsciScintilla(parent)
{
    installTextBoxAccessible();
    // A document without style bytes: the box never colours its text, and a
    // byte less per character matters with large texts.
    const auto document = SendScintilla(SCI_CREATEDOCUMENT, 0UL, long(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, reinterpret_cast<void *>(document));
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, reinterpret_cast<void *>(document));
    setUtf8(true);

    // QScintilla gives itself the application's font: the box takes its window's.
    if (parent)
        setFont(parent->font());
    takeColoursOfPalette();
    setMargins(0);
    SendScintilla(SCI_SETMARGINLEFT, 0UL, 4L); // the inner margin of Qt's own text boxes
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, 4L);

    // Pasted line breaks stay as they are: each is one break to the tools anyway.
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 0L);
    // Layouts are kept for the lines in view only: the whole-document cache
    // QScintilla's setWrapMode() picks would keep several bytes per character
    // of every line wrapped (440 MB more for a 50 MB text).
    SendScintilla(SCI_SETLAYOUTCACHE, long(SC_CACHE_PAGE));
    SendScintilla(SCI_SETHSCROLLBAR, 0L);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWrapping(WrapWord);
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
    // An undone clear or load puts a whole text back at once: wrapping is
    // held before it goes in, as for a paste, or Scintilla would wrap every
    // line up to the text cursor before it returns (seconds for 16 MB).
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int change, const char *, int length, int, int, int, int, int, int) {
                if ((change & SC_MOD_BEFOREINSERT) && (change & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO))
                    && length >= largeText)
                    holdWrapping();
            });
    // Ctrl+Shift+Z redoes as well as Ctrl+Y, as in the desktop's other editors.
    if (QsciCommand *redo = standardCommands()->find(QsciCommand::Redo))
        redo->setAlternateKey(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z).toCombined());
}

void TextBox::takeColoursOfPalette()
{
    const QPalette colours = palette();
    setColor(colours.color(QPalette::Text));
    setPaper(colours.color(QPalette::Base));
    setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
    setSelectionBackgroundColor(colours.color(QPalette::Highlight));
    setCaretForegroundColor(colours.color(QPalette::Text));
}

void TextBox::changeEvent(QEvent *event)
{
    QsciScintilla::changeEvent(event);
    // Scintilla keeps the colours it was given: a theme changed meanwhile
    // would leave the box in the old one.
    if (event->type() == QEvent::PaletteChange)
        takeColoursOfPalette();
}

bool TextBox::event(QEvent *event)
{
    const bool handled = QsciScintilla::event(event);
    if (event->type() == QEvent::Paint && hasFocus())
        paintFocusFrame();
    return handled;
}

void TextBox::paintFocusFrame()
{
    // The blinking text cursor alone is easily missed, and is off half the
    // time: the frame shows where the keys go, as with Qt's one-line boxes.
    const int width = qMax(2, frameWidth());
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Highlight);
    const QRect all = rect();
    painter.fillRect(QRect(all.left(), all.top(), all.width(), width), colour);
    painter.fillRect(QRect(all.left(), all.bottom() - width + 1, all.width(), width), colour);
    painter.fillRect(QRect(all.left(), all.top(), width, all.height()), colour);
    painter.fillRect(QRect(all.right() - width + 1, all.top(), width, all.height()), colour);
}

bool TextBox::focusNextPrevChild(bool next)
{
    // Scintilla keeps Tab for itself, which would trap keyboard users in the box.
    return QWidget::focusNextPrevChild(next);
}

void TextBox::setBoxText(QStringView text)
{
    putText(text, Undo::StartAfresh);
}

void TextBox::replaceBoxText(QStringView text)
{
    putText(text, Undo::OneStep);
}

void TextBox::putText(QStringView text, Undo undo)
{
    const QByteArray bytes = toBoxBytes(text);
    // Wrapping while the text goes in would lay out every line at once;
    // switched on afterwards, Scintilla wraps what is shown and the rest in
    // the background.
    const WrapMode wrap = wrapMode();
    setWrapping(WrapNone);
    if (undo == Undo::StartAfresh)
        SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_CLEARALL);
    insertWithoutNotices(SCI_APPENDTEXT, bytes);
    SendScintilla(SCI_ENDUNDOACTION);
    if (undo == Undo::StartAfresh) {
        SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
        SendScintilla(SCI_EMPTYUNDOBUFFER);
    }
    // The view is at the top already; placing the cursor without showing it
    // spares laying out a first line of many megabytes.
    SendScintilla(SCI_SETEMPTYSELECTION, 0L);
    setWrapping(wrap);
}

void TextBox::insertWithoutNotices(unsigned int insert, QByteArrayView bytes)
{
    // QScintilla answers every modification notice by copying the inserted
    // text and turning it into a QString for assistive technology, counting
    // characters from the start: seconds for a large text, which nothing here
    // listens for while it goes in.
    const long notices = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    // Room once, no growing copies. Reading the text whole (storedBytes) puts
    // a NUL after it, for which Scintilla wants more than one byte free: with
    // only one, the first read copied the whole text into a larger room.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(SendScintilla(SCI_GETLENGTH) + bytes.size()) + 2);
    SendScintilla(insert, static_cast<unsigned long>(bytes.size()), bytes.data());
    SendScintilla(SCI_SETMODEVENTMASK, notices);
}

void TextBox::setWrapping(WrapMode mode)
{
    SendScintilla(SCI_SETWRAPMODE, long(mode));
    // QScintilla sets the scroll bars' policies afresh on every change of
    // wrapping: the vertical one would show only once the text overflows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    return fromBoxBytes(storedBytes(), ReadBreaks::CrLf);
}

QString TextBox::storedText() const
{
    return fromBoxBytes(storedBytes(), ReadBreaks::AsStored);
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
    setWrapping(WrapNone);
    QTimer::singleShot(0, this, [this, wrap] {
        setWrapping(wrap);
        showCaretWrapped();
    });
}

template<typename Move>
void TextBox::moveWithoutWaitingForWrap(Move &&move)
{
    // Moving the text cursor to a line the background wrap has not reached
    // yet makes Scintilla wrap every line up to there before it returns:
    // tens of seconds for tens of megabytes. With wrapping off meanwhile the
    // move takes no time; wrapped again, the lines in view are wrapped as
    // they are shown and the rest in the background, from the start again.
    if (wrapMode() == WrapNone || SendScintilla(SCI_GETLENGTH) < largeText || !backgroundWrapPending(*this)) {
        move();
        return;
    }
    const long topLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const WrapMode wrap = wrapMode();
    setWrapping(WrapNone);
    move();
    setWrapping(wrap);
    // The view stays on the line it showed, unless the cursor moved.
    SendScintilla(SCI_SETFIRSTVISIBLELINE, SendScintilla(SCI_VISIBLEFROMDOCLINE, topLine));
    if (SendScintilla(SCI_GETCURRENTPOS) != caret || SendScintilla(SCI_GETANCHOR) != anchor)
        showCaretWrapped();
}

void TextBox::showCaretWrapped()
{
    // The cursor is brought into view before a paint, so that a long jump
    // paints only where it lands. A paint wraps the lines it shows, which can
    // push the cursor out of view again: a few rounds settle it.
    SendScintilla(SCI_SCROLLCARET);
    for (int round = 0; round < 4; ++round) {
        viewport()->repaint();
        const long top = SendScintilla(SCI_GETFIRSTVISIBLELINE);
        SendScintilla(SCI_SCROLLCARET);
        if (SendScintilla(SCI_GETFIRSTVISIBLELINE) == top)
            return;
    }
}

void TextBox::undo()
{
    moveWithoutWaitingForWrap([this] { QsciScintilla::undo(); });
}

void TextBox::redo()
{
    moveWithoutWaitingForWrap([this] { QsciScintilla::redo(); });
}

void TextBox::cut()
{
    moveWithoutWaitingForWrap([this] { QsciScintilla::cut(); });
}

void TextBox::paste()
{
    // QScintilla hands pasted bytes on as a C string, which would end the
    // text at its first NUL character.
    const QMimeData *source = QApplication::clipboard()->mimeData();
    if (!source || !canInsertFromMimeData(source))
        return;
    bool rectangular = false;
    const QByteArray bytes = fromMimeData(source, rectangular);
    if (rectangular) { // a block copied from the box itself keeps its shape
        moveWithoutWaitingForWrap([this] { QsciScintilla::paste(); });
        return;
    }
    moveWithoutWaitingForWrap([&] {
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_REPLACESEL, "");
        // A large text is never read out as it goes in; a short one is, as typed text is.
        if (bytes.size() >= largeText)
            insertWithoutNotices(SCI_ADDTEXT, bytes);
        else
            SendScintilla(SCI_ADDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
        SendScintilla(SCI_ENDUNDOACTION);
    });
}

bool TextBox::deleteLoneSurrogate(bool backwards)
{
    // Scintilla takes the three bytes of a lone surrogate for three broken
    // characters; one key deletes all three, as for any other character.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (caret != SendScintilla(SCI_GETANCHOR))
        return false;
    const long first = std::max(0L, caret - 3);
    QByteArray around;
    for (long at = first; at < std::min(caret + 3, SendScintilla(SCI_GETLENGTH)); ++at)
        around += char(SendScintilla(SCI_GETCHARAT, at));
    const qsizetype start = loneSurrogateStart(around, caret - first - (backwards ? 1 : 0));
    if (start < 0)
        return false;
    moveWithoutWaitingForWrap([&] { SendScintilla(SCI_DELETERANGE, first + start, 3L); });
    return true;
}

QMimeData *TextBox::toMimeData(const QByteArray &text, bool rectangular) const
{
    QMimeData *data = QsciScintilla::toMimeData(text, rectangular);
    data->setText(fromBoxBytes(text, ReadBreaks::AsStored));
    return data;
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the dialog the box is in, as with Qt's own text boxes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    if (event->keyCombination() == typeTabKey) {
        moveWithoutWaitingForWrap([this] { SendScintilla(SCI_REPLACESEL, "\t"); });
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        && deleteLoneSurrogate(event->key() == Qt::Key_Backspace)) {
        event->accept();
        return;
    }
    // QScintilla types only characters of one UTF-16 unit: a character
    // outside the BMP (an emoji, say) would be dropped.
    const QString typed = event->text();
    if (typed.size() == 2 && QChar::isSurrogate(typed.at(0).unicode())
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        moveWithoutWaitingForWrap([&] { SendScintilla(SCI_REPLACESEL, toBoxBytes(typed).constData()); });
        event->accept();
        return;
    }
    moveWithoutWaitingForWrap([&] { QsciScintilla::keyPressEvent(event); });
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    moveWithoutWaitingForWrap([&] { QsciScintilla::inputMethodEvent(event); });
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
