#pragma once

#include <Qsci/qsciscintilla.h>

#include <QStringView>

// A multi-line editing box as the program uses it: Scintilla underneath, which
// takes a text of many megabytes in a second or two, with word wrap at the box's
// width, a vertical scroll bar only, and the colours and font of its window.
// Enter and Shift+Enter both type an ordinary line break. Tab and Shift+Tab
// move the focus, as in every other control; typeTabKey types a tab.
class TextBox : public QsciScintilla
{
    Q_OBJECT

public:
    static constexpr QKeyCombination typeTabKey{Qt::ControlModifier, Qt::Key_Tab};

    explicit TextBox(QWidget *parent);

    // Replaces the whole text: undo starts afresh and the text cursor goes to the start.
    void setBoxText(QStringView text);
    // The same as one step of undo, as the user's commands do (loading a
    // file, clearing): Ctrl+Z brings back the text before. Its undo keeps a
    // copy of both texts' bytes.
    void replaceBoxText(QStringView text);
    // The text as the tools read it: every character as stored, each line
    // break (LF, CR LF or a lone CR) as CR LF.
    QString boxText() const;
    // The text with its line breaks as stored, as assistive technology reads it.
    QString storedText() const;
    bool isEmpty() const { return length() == 0; }

    // Edits that move the text cursor go through the same guard as keys, so
    // that the menu's and the program's own calls stay quick as well.
    void undo() override;
    void redo() override;
    void cut() override;
    void paste() override;

protected:
    // Pasting, dropping and copying keep every character, lone surrogates included.
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void takeColoursOfPalette();
    void paintFocusFrame();
    enum class Undo { StartAfresh, OneStep };
    void putText(QStringView text, Undo undo);
    // `insert` (SCI_APPENDTEXT or SCI_ADDTEXT) of `bytes`.
    void insertWithoutNotices(unsigned int insert, QByteArrayView bytes);
    QByteArrayView storedBytes() const;
    void setWrapping(WrapMode mode);
    void holdWrapping();
    template<typename Move>
    void moveWithoutWaitingForWrap(Move &&move);
    void showCaretWrapped();
    bool deleteLoneSurrogate(bool backwards);
};
