#pragma once

#include "app/home_page.h"
#include "app/window_tool_host.h"
#include "common/application_folder.h"
#include "common/error_report.h"
#include "tools/run_command.h"
#include "ui/file_dialog.h"
#include "ui/window_pointer.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;

class ManualWindow;
class ResultsBox;
class TextBox;

// The main window: the input box, the tool selector, the buttons and the
// Results box. Its controls and handlers keep their first description's names
// (which PushButtonN is which: docs/architecture.md, "The window's names").
class Form1 : public QWidget
{
    Q_OBJECT

public:
    // The optional files (skin, pointer picture, sample text, accent
    // converter) are looked for in applicationFolder.
    explicit Form1(const HomePageServices &homePage = HomePageServices::desktop(),
                   const QString &applicationFolder = lexiweave::applicationFolder());

    const QString &applicationFolder() const { return m_applicationFolder; }

    // The input box's text with CR LF line breaks, every character as stored.
    QString inputText() const;
    bool inputIsEmpty() const;
    // The selector's catalogue entry; nullptr when none is chosen.
    const lexiweave::CatalogueEntry *selectedTool() const;
    // The exact text last put into the Results box.
    QString resultsText() const;
    void setResultsText(const QString &text);
    WindowPointer &pointer() { return m_pointer; }

    // Loads the file into the input box as "Load Text From Text File" does once a
    // file is chosen: the program's FILE argument and files dropped on the window.
    void loadTextFile(const QString &path);

    void showMessage(const QString &text);
    void showErrorReport(const lexiweave::ErrorReport &report);

    // The user's manual (F1), in its own window; shown again when open.
    void showManual();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void OnToolSelectionChanged();

private:
    void buildLayout();
    void installKeys();
    void Form_Load(const HomePageServices &homePage);
    // The error report of one of this window's procedures, shown over it.
    lexiweave::Procedure commandProcedure(QStringView path);
    void loadChosenFile(lexiweave::Procedure &procedure, const QString &path);

    QGroupBox *Frame1;
    QGroupBox *Frame2;
    QGroupBox *Frame3;
    TextBox *Text1;
    ResultsBox *Text2;
    QComboBox *cmbOperation;
    QPushButton *PushButton1;
    QPushButton *PushButton2;
    QPushButton *PushButton3;
    QPushButton *PushButton4;
    QPushButton *PushButton5;
    QPushButton *PushButton6;
    QPushButton *PushButton7;
    QPushButton *PushButton8;
    QPushButton *PushButton9;

    const QString m_applicationFolder;
    WindowPointer m_pointer{*this};
    WindowToolHost m_toolHost{*this};
    lexiweave::RunCommand m_runCommand;
    CommonDialog CommonDialog1;
    QPointer<ManualWindow> m_manual;
};
