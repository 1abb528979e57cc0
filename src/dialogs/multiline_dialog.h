#pragma once

#include "common/application_folder.h"
#include "common/error_report.h"
#include "ui/window_pointer.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TextBox;

// The modal dialog in which the user types or pastes a second text. It is
// made afresh for every showing; after OK it holds the box's text, after
// Cancel or closing the empty text.
class Form2 : public QDialog
{
    Q_OBJECT

public:
    // Presses OK from anywhere in the dialog, the text box included.
    static constexpr QKeyCombination okKey{Qt::ControlModifier, Qt::Key_Return};

    // Lays the dialog out and runs its load step; reports go on top of parent.
    // The pointer picture is looked for in applicationFolder.
    explicit Form2(QWidget *parent = nullptr, const QString &applicationFolder = lexiweave::applicationFolder());

    WindowPointer &pointer() { return m_pointer; }
    // What the dialog hands back once it has closed (line breaks as CR LF).
    const QString &multilineText() const { return m_multilineText; }

public slots:
    // Esc and the title bar's close button: the empty text, as with Cancel.
    void reject() override;

private slots:
    void PushButton6_Click();
    void PushButton3_Click();

private:
    void buildLayout();
    void Form_Load(const QString &applicationFolder);
    void showErrorReport(const lexiweave::ErrorReport &report);

    QLabel *Label1;
    TextBox *Text3;
    QPushButton *PushButton6;
    QPushButton *PushButton3;

    WindowPointer m_pointer{*this};
    QString m_multilineText;
};
