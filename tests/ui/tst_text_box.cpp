#include "ui/scintilla_wrap.h"
#include "ui/text_box.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// The editing box through its real widget: text set, typed, pasted, copied,
// undone, always read back exactly.
class TextBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setTextReadsBackExactly_data();
    void setTextReadsBackExactly();
    void pasteKeepsEveryCharacter_data();
    void pasteKeepsEveryCharacter();
    void copyGivesTheStoredText();
    void typingBreaksSelectionAndUndo_data();
    void typingBreaksSelectionAndUndo();
    void setTextStartsAfresh();
    void editorLineCommandsAreOff_data();
    void editorLineCommandsAreOff();
    void looksLikeItsWindow();
    void keepsItsScrollBarWhateverComesIn_data();
    void keepsItsScrollBarWhateverComesIn();
    void takesAThemeChangedMeanwhile();
    void tabMovesTheFocusAndHasAKeyOfItsOwn();
    void deletingTakesWholeCharacters_data();
    void deletingTakesWholeCharacters();
    void largeTextShowsItsEndAtOnce_data();
    void largeTextShowsItsEndAtOnce();
    void keysKeepTheViewOfALargeText();
    void backgroundWrapIsSeen();
    void accessibleObjectReadsTextCursorAndSelection();

private:
    std::unique_ptr<QWidget> m_window;
    TextBox *m_box = nullptr;
};

void TextBoxTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    m_window->resize(400, 200);
    m_box = new TextBox(m_window.get());
    m_box->setGeometry(10, 10, 300, 150);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_box->setFocus();
}

void TextBoxTest::cleanup()
{
    m_window.reset();
}

void TextBoxTest::takesAThemeChangedMeanwhile()
{
    QPalette dark = m_window->palette();
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    m_window->setPalette(dark);
    QCOMPARE(m_box->paper(), QColor(0x1E, 0x1E, 0x1E));
    QCOMPARE(m_box->color(), QColor(0xEE, 0xEE, 0xEE));
}

void TextBoxTest::tabMovesTheFocusAndHasAKeyOfItsOwn()
{
    auto *next = new QPushButton(QStringLiteral("next"), m_window.get());
    next->show();
    m_box->setBoxText(u"ab");
    QTest::keyClick(m_box, Qt::Key_Right);
    QTest::keyClick(m_box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    QTest::keyClick(next, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), m_box);
    QCOMPARE(m_box->boxText(), "ab");

    QTest::keyClick(m_box, TextBox::typeTabKey.key(), TextBox::typeTabKey.keyboardModifiers());
    QCOMPARE(m_box->boxText(), "a\tb");
    QCOMPARE(QApplication::focusWidget(), m_box);
    // A pasted tab stays a tab, and replaces a selection as typing does.
    QApplication::clipboard()->setText(QStringLiteral("\tx\t"));
    QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_box->boxText(), "a\t\tx\tb");
    m_box->selectAll();
    QTest::keyClick(m_box, TextBox::typeTabKey.key(), TextBox::typeTabKey.keyboardModifiers());
    QCOMPARE(m_box->boxText(), "\t");
}

// Texts set or pasted, and what the tools read of them.
static void addExactnessRows()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // what the tools get

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("every kind of line break") << QStringLiteral("a\rb\nc\r\nd\n\re\r\r\n")
                                              << QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\n");
    const QString kept = QString::fromUtf16(u"\u00A0x\tq\u2028y\u2029z\u000Bw\u000C\u0085");
    QTest::newRow("no-break space, tab, U+2028 and other separators") << kept << kept;
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0);
    QTest::newRow("NUL characters") << nul << nul;
    const QString lone = QStringLiteral("high ") + QChar(0xD800) + QStringLiteral(" low ") + QChar(0xDFFF)
                         + QStringLiteral(" end ") + QChar(0xDBFF);
    QTest::newRow("lone surrogates") << lone << lone;
    const QString reversed = QString(QChar(0xDC00)) + QChar(0xD800);
    QTest::newRow("low surrogate before high") << reversed << reversed;
    const QString wide = QString::fromUtf16(u"😀 日本 é ∑ \U0010FFFF \uFFFD \uFEFF");
    QTest::newRow("two-, three- and four-byte characters") << wide << wide;
    QTest::newRow("lone surrogate beside CR LF") << QString(QChar(0xD83D)) + QStringLiteral("\r\n")
                                                 << QString(QChar(0xD83D)) + QStringLiteral("\r\n");
    // Large enough to go in without Scintilla's notices.
    const QString line = QStringLiteral("line ") + QChar(0xDC00) + QString::fromUtf16(u" 😀 é");
    QTest::newRow("half a megabyte, lone LFs") << (line + u'\n').repeated(30'000) << (line + QStringLiteral("\r\n")).repeated(30'000);
}

void TextBoxTest::setTextReadsBackExactly_data()
{
    addExactnessRows();
}

void TextBoxTest::setTextReadsBackExactly()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    m_box->setBoxText(text);
    QCOMPARE(m_box->boxText(), read);
    QCOMPARE(m_box->isEmpty(), text.isEmpty());
}

void TextBoxTest::pasteKeepsEveryCharacter_data()
{
    addExactnessRows();
}

void TextBoxTest::pasteKeepsEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    m_box->setBoxText(u"[]");
    QTest::keyClick(m_box, Qt::Key_Right);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_box->boxText(), QStringLiteral("[") + read + QStringLiteral("]"));
    // Word wrap, held while the text went in, is back.
    QTRY_COMPARE(m_box->wrapMode(), QsciScintilla::WrapWord);
    // The paste is one step of undo.
    QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_box->boxText(), QStringLiteral("[]"));
    QTest::keyClick(m_box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_box->boxText(), QStringLiteral("[") + read + QStringLiteral("]"));
}

void TextBoxTest::copyGivesTheStoredText()
{
    const QString text = QStringLiteral("x") + QChar(0xDC01) + QString::fromUtf16(u"\u00A0\r\ny\u2028");
    m_box->setBoxText(text);
    QTest::keyClick(m_box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);

    // Cut takes it out of the box as well.
    QTest::keyClick(m_box, Qt::Key_Home);
    QTest::keyClick(m_box, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m_box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), "x");
    QCOMPARE(m_box->boxText(), text.sliced(1));
}

// Keys typed into the box: letters as themselves, '\n' Return, '\v'
// Shift+Return, '<' Backspace, '^' Shift+Home (select to the start of the
// line), 'z' Ctrl+Z, 'y' Ctrl+Y.
static void typeKeys(QWidget *box, const QString &keys)
{
    for (QChar key : keys) {
        switch (key.unicode()) {
        case u'\n':
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case u'\v':
            QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
            break;
        case u'<':
            QTest::keyClick(box, Qt::Key_Backspace);
            break;
        case u'^':
            QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
            break;
        case u'z':
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            break;
        case u'y':
            QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
            break;
        default:
            QTest::keyClicks(box, QString(key));
        }
    }
}

void TextBoxTest::typingBreaksSelectionAndUndo_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("read");

    QTest::newRow("Return") << "ab\ncd" << "ab\r\ncd";
    QTest::newRow("Shift+Return is an ordinary break") << "ab\vcd" << "ab\r\ncd";
    QTest::newRow("Backspace joins lines") << "ab\n<cd" << "abcd";
    QTest::newRow("typing replaces the selection") << "ab\ncd^X" << "ab\r\nX";
    QTest::newRow("undo") << "ab\ncd^Xz" << "ab\r\ncd";
    QTest::newRow("undo then redo") << "ab\ncd^Xzy" << "ab\r\nX";
    QTest::newRow("undo everything typed") << "abzzzzzz" << "";
}

void TextBoxTest::typingBreaksSelectionAndUndo()
{
    QFETCH(QString, keys);
    QFETCH(QString, read);
    typeKeys(m_box, keys);
    QCOMPARE(m_box->boxText(), read);
}

void TextBoxTest::editorLineCommandsAreOff_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Ctrl+L cuts no line") << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+L deletes no line") << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+D duplicates nothing") << int(Qt::Key_D) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+T swaps no lines") << int(Qt::Key_T) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+U keeps the case") << int(Qt::Key_U) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+U keeps the case") << int(Qt::Key_U) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Shift+Backspace keeps the line") << int(Qt::Key_Backspace)
                                                         << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Shift+Delete keeps the line") << int(Qt::Key_Delete)
                                                      << int(Qt::ControlModifier | Qt::ShiftModifier);
}

// Keys an ordinary text box does nothing with leave the text as it is.
void TextBoxTest::editorLineCommandsAreOff()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    m_box->setBoxText(u"ab cd\r\nEf");
    QTest::keyClick(m_box, Qt::Key_Down);
    QTest::keyClick(m_box, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(m_box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_box->boxText(), "ab cd\r\nEf");

    // Insert leaves typing in insert mode.
    QTest::keyClick(m_box, Qt::Key_Insert);
    QTest::keyClick(m_box, Qt::Key_End);
    QTest::keyClick(m_box, Qt::Key_Left);
    QTest::keyClicks(m_box, "x");
    QCOMPARE(m_box->boxText(), "ab cd\r\nExf");
}

void TextBoxTest::setTextStartsAfresh()
{
    typeKeys(m_box, "typed");
    m_box->setBoxText(u"loaded\r\ntext");
    // Undo does not bring back what was there before the text was set.
    QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_box->boxText(), "loaded\r\ntext");
    // The text cursor is at the start.
    typeKeys(m_box, ">");
    QCOMPARE(m_box->boxText(), ">loaded\r\ntext");
}

void TextBoxTest::looksLikeItsWindow()
{
    // Scintilla draws with its styles' font: the window's.
    for (const long style : {0L, long(QsciScintillaBase::STYLE_DEFAULT)}) {
        char family[64] = {};
        m_box->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, style, family);
        QCOMPARE(QString::fromUtf8(family), m_window->font().family());
        QCOMPARE(m_box->font(), m_window->font());
        QCOMPARE(m_box->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, style), 9);
        // QScintilla keeps Qt's own weight there, negated.
        QCOMPARE(-m_box->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style), long(QFont::Bold));
    }
    const QPalette colours = QApplication::palette(m_box);
    QCOMPARE(m_box->color(), colours.color(QPalette::Text));
    QCOMPARE(m_box->paper(), colours.color(QPalette::Base));
    QCOMPARE(m_box->wrapMode(), QsciScintilla::WrapWord);
    QCOMPARE(m_box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(m_box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(m_box->verticalScrollBar()->isVisible());
    QVERIFY(!m_box->horizontalScrollBar()->isVisible());
    for (int margin = 0; margin < 5; ++margin)
        QCOMPARE(m_box->marginWidth(margin), 0);

    // A line longer than the box wraps at its width.
    m_box->setBoxText(QString(40, u'w').append(u' ').repeated(20));
    QApplication::processEvents();
    QVERIFY(m_box->SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0L) > 1);
}

void TextBoxTest::keepsItsScrollBarWhateverComesIn_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a short text set") << "set";
    QTest::newRow("a short text set as one undo step") << "replaced";
    QTest::newRow("a short text pasted") << "pasted";
    QTest::newRow("typed over, then emptied") << "emptied";
}

// The vertical scroll bar stays, as in an empty box, whatever text comes in.
void TextBoxTest::keepsItsScrollBarWhateverComesIn()
{
    QFETCH(QString, how);
    QVERIFY(m_box->verticalScrollBar()->isVisible());
    const QString text = QStringLiteral("one\r\ntwo\r\nthree");
    if (how == u"set") {
        m_box->setBoxText(text);
    } else if (how == u"replaced") {
        m_box->replaceBoxText(text);
    } else if (how == u"pasted") {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    } else {
        m_box->setBoxText(text);
        QTest::keyClicks(m_box, QStringLiteral("typed"));
        m_box->setBoxText(u"");
    }
    QApplication::processEvents();
    QCOMPARE(m_box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(m_box->verticalScrollBar()->isVisible());
    QVERIFY(!m_box->horizontalScrollBar()->isVisible());
}

void TextBoxTest::largeTextShowsItsEndAtOnce_data()
{
    QTest::addColumn<bool>("pasted");

    QTest::newRow("Ctrl+End right after the text is set") << false;
    QTest::newRow("typing right after a paste") << true;
}

void TextBoxTest::deletingTakesWholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rights"); // Right presses from the start of the text
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("read");

    const QString high = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const QString low = QStringLiteral("a") + QChar(0xDFFF) + QStringLiteral("b");
    // Scintilla steps over a lone surrogate's three bytes one at a time.
    QTest::newRow("Backspace after a lone high surrogate") << high << 4 << int(Qt::Key_Backspace) << "ab";
    QTest::newRow("Delete before a lone low surrogate") << low << 1 << int(Qt::Key_Delete) << "ab";
    QTest::newRow("Backspace with the cursor inside one") << low << 2 << int(Qt::Key_Backspace) << "ab";
    QTest::newRow("Delete with the cursor inside one") << high << 3 << int(Qt::Key_Delete) << "ab";
    QTest::newRow("Backspace after two lone surrogates") << QString(QChar(0xDC00)) + QChar(0xDBFF) << 6
                                                          << int(Qt::Key_Backspace) << QString(QChar(0xDC00));
    QTest::newRow("Backspace after a pair") << QString::fromUtf16(u"a😀b") << 2 << int(Qt::Key_Backspace) << "ab";
    QTest::newRow("Backspace after a plain letter") << high << 5 << int(Qt::Key_Backspace) << high.chopped(1);
}

void TextBoxTest::deletingTakesWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, rights);
    QFETCH(int, key);
    QFETCH(QString, read);
    m_box->setBoxText(text);
    for (int i = 0; i < rights; ++i)
        QTest::keyClick(m_box, Qt::Key_Right);
    QTest::keyClick(m_box, Qt::Key(key));
    QCOMPARE(m_box->boxText(), read);
    // One undo brings the character back whole.
    QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_box->boxText(), text);
}

// A few megabytes in lines longer than the box is wide: word wrap takes
// seconds, done in the background after the text is put in.
static QString largeText()
{
    QString text;
    for (int line = 0; text.size() < 3'000'000; ++line)
        text += QStringLiteral("line %1: ").arg(line) + QStringLiteral("several words to wrap ").repeated(8)
                + QStringLiteral("\r\n");
    return text + QStringLiteral("the last line, ") + QStringLiteral("long enough to be wrapped ").repeated(8);
}

static long docLineAtTop(TextBox *box)
{
    return box->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                              box->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
}

static long caretTop(TextBox *box)
{
    return box->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                              box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

// The background wrap has just begun when the cursor goes to the end.
void TextBoxTest::largeTextShowsItsEndAtOnce()
{
    QFETCH(bool, pasted);
    const QString text = largeText();
    if (pasted) {
        m_box->setBoxText(u"");
        QApplication::clipboard()->setText(text);
        QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    } else {
        m_box->setBoxText(text);
        QApplication::processEvents();
        QTest::keyClick(m_box, Qt::Key_End, Qt::ControlModifier);
    }
    QTest::keyClicks(m_box, "x");
    QCOMPARE(m_box->boxText(), text + u'x');

    // The cursor is at the end, on the last line, shown and wrapped.
    const long end = m_box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QCOMPARE(m_box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), end);
    const long lastLine = m_box->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
    QVERIFY(m_box->SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, lastLine) > 1);
    const long lineHeight = m_box->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, lastLine);
    QVERIFY(caretTop(m_box) >= 0);
    QVERIFY(caretTop(m_box) + lineHeight <= m_box->viewport()->height());

    // Undo takes the typed letter back, and a jump to the start and back
    // to the end keeps the text.
    QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(m_box, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(m_box->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0);
    QTest::keyClick(m_box, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_box->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), 0);
    QCOMPARE(m_box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), end - 1);
    QCOMPARE(m_box->boxText(), text);
    QApplication::clipboard()->clear();
}

// While the background wrap goes on, keys act on the text as it is shown.
void TextBoxTest::keysKeepTheViewOfALargeText()
{
    m_box->setBoxText(largeText());
    QApplication::processEvents();
    QScrollBar *bar = m_box->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    const long top = docLineAtTop(m_box);
    QVERIFY(top > 0);

    // A key that moves nothing leaves the view where the scroll bar put it.
    QTest::keyClick(m_box, Qt::Key_Shift);
    QCOMPARE(docLineAtTop(m_box), top);

    // Down goes one row down on the screen, into the next row of a wrapped
    // line, and the view stays.
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, QPoint(20, 2));
    const long clickedRow = caretTop(m_box);
    QTest::keyClick(m_box, Qt::Key_Down);
    QCOMPARE(docLineAtTop(m_box), top);
    QCOMPARE(caretTop(m_box), clickedRow + m_box->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));

    // A letter typed low in the view stays where it was typed.
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, QPoint(20, m_box->viewport()->height() - 20));
    const long typedRow = caretTop(m_box);
    QTest::keyClicks(m_box, "x");
    QCOMPARE(docLineAtTop(m_box), top);
    QCOMPARE(caretTop(m_box), typedRow);
}

void TextBoxTest::backgroundWrapIsSeen()
{
    // The box's guard against long waits rests on seeing Scintilla's
    // background wrap: busy right after a large text goes in, idle once every
    // line is wrapped. A QScintilla whose insides differ fails here.
    QVERIFY(!backgroundWrapPending(*m_box));
    const QString line = QStringLiteral("a line of words that wraps in a narrow box, ").repeated(40) + u'\n';
    m_box->setBoxText(line.repeated(600)); // about a megabyte
    QVERIFY(backgroundWrapPending(*m_box));
    QTRY_VERIFY_WITH_TIMEOUT(!backgroundWrapPending(*m_box), 120'000);
}


void TextBoxTest::accessibleObjectReadsTextCursorAndSelection()
{
    // Offsets in UTF-16 units, as Qt's accessibility counts them: the emoji
    // takes two, and four bytes in the box.
    const QString text = QStringLiteral("a\U0001F600\nb \u00E9");
    m_box->setBoxText(text);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_box);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().editable && accessible->state().multiLine);
    QAccessibleTextInterface *textInterface = accessible->textInterface();
    QVERIFY(textInterface);
    QCOMPARE(textInterface->characterCount(), text.size());
    QCOMPARE(textInterface->text(0, textInterface->characterCount()), text);

    m_box->SendScintilla(TextBox::SCI_GOTOPOS, 5L); // after the emoji
    QCOMPARE(textInterface->cursorPosition(), 3);
    textInterface->setCursorPosition(4);
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_GETCURRENTPOS), 6L); // before the b
    QCOMPARE(textInterface->selectionCount(), 0);

    textInterface->setSelection(0, 1, 3);
    QCOMPARE(m_box->selectedText(), QStringLiteral("\U0001F600"));
    QCOMPARE(textInterface->selectionCount(), 1);
    int start = -1;
    int end = -1;
    textInterface->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 3);
    textInterface->removeSelection(0);
    QCOMPARE(textInterface->selectionCount(), 0);
}

QTEST_MAIN(TextBoxTest)
#include "tst_text_box.moc"
