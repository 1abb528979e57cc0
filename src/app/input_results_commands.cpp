/*
 * Handles the window's buttons that load, clear, save, print and copy text. Each handler creates a
 * Procedure from commandProcedure() and does its work as numbered steps passed to it as lambdas,
 * with test() deciding whether to go on. Text enters the input box through replaceBoxText() and
 * leaves through resultsText(). Loading and saving share one dialog object, CommonDialog1, so each
 * sets the file name, title and filter again before showing it.
 */
#include "app/main_window.h"

#include "common/application_folder.h"
#include "common/build_settings.h"
#include "ui/clipboard.h"
#include "common/error_report.h"
#include "common/failure.h"
#include "common/shown_names.h"
#include "common/text_files.h"
#include "ui/printer.h"
#include "ui/text_box.h"

using namespace lexiweave;

// The commands that fill the input box and take the results out.

namespace {

// Pairs of a label and its pattern, separated by bars. The open and save dialogs both use it.
const QString textFileFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");

// A file that is not there (a missing sample, a file removed after it was
// chosen) would read as the empty text and wipe what the user typed.
QString readChosenTextFile(const QString &path)
{
    // The check comes before the read, so a missing path ends in a Failure that names the file and
    // no text is returned.
    if (!FileExists(path))
        throw Failure(QStringLiteral("File not found: \"%1\"").arg(shownFileName(path)));
    return ReadTextFile(path);
}

} // namespace

void Form1::PushButton4_Click()
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton4_Click);
    // Clears the name left by an earlier load or save, which the test at step 108 could otherwise
    // take for a new choice.
    procedure.step(100, [&] { CommonDialog1.setFileName(QString()); });
    procedure.step(102, [&] { CommonDialog1.setTitle(QStringLiteral("Select single file")); });
    procedure.step(104, [&] { CommonDialog1.setFilter(textFileFilter); });
    procedure.step(106, [&] { CommonDialog1.showOpen(this); });
    if (!procedure.test(108, [&] { return !CommonDialog1.fileName().isEmpty(); }))
        return;
    loadChosenFile(procedure, CommonDialog1.fileName());
}

// Loads a path that is already known, such as one from the command line, without showing the
// dialog. It uses the button's ProcedurePath because it runs the same steps, from 110 on.
void Form1::loadTextFile(const QString &path)
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton4_Click);
    loadChosenFile(procedure, path);
}

// The caller's Procedure is passed in rather than a new one made, so after a choice in the dialog
// the numbering runs on from 108 to 110 within one procedure.
void Form1::loadChosenFile(Procedure &procedure, const QString &path)
{
    procedure.step(110, [&] { m_pointer.setShape(WindowPointer::Shape::Busy); });
    // The file is read completely before replaceBoxText() is called, so a Failure from the read
    // leaves the box's text untouched.
    procedure.step(112, [&] { Text1->replaceBoxText(readChosenTextFile(path)); });
    procedure.step(114, [&] { m_pointer.setShape(WindowPointer::Shape::Default); });
}

void Form1::PushButton8_Click()
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton8_Click);
    // The sample goes through the same existence check as a chosen file, so a missing sample does
    // not empty the input box.
    procedure.step(100, [&] { Text1->replaceBoxText(readChosenTextFile(applicationDataFile(m_applicationFolder, QStringLiteral("Sample.txt")))); });
}

void Form1::PushButton1_Click()
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton1_Click);
    // Clearing takes the same route as loading, with an empty text as the replacement.
    procedure.step(100, [&] { Text1->replaceBoxText(QString()); });
}

void Form1::PushButton5_Click()
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton5_Click);
    procedure.step(100, [&] { setResultsText(QString()); });
}

void Form1::PushButton6_Click()
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton6_Click);
    procedure.step(106, [&] { CommonDialog1.setFileName(QString()); });
    procedure.step(108, [&] {
        CommonDialog1.setFlags(CommonDialog::ReadOnlyChecked | CommonDialog::AllowMultiSelect
                               | CommonDialog::ExplorerStyle | CommonDialog::LongNames);
    });
    procedure.step(110, [&] { CommonDialog1.setTitle(QStringLiteral("Save")); });
    procedure.step(112, [&] { CommonDialog1.setFilter(textFileFilter); });
    procedure.step(114, [&] { CommonDialog1.showSave(this); });
    QString target;
    procedure.step(116, [&] { target = CommonDialog1.fileName(); });
    // An empty name means there is nowhere to save, so the handler returns before the pointer
    // turns busy and before anything is written.
    if (!procedure.test(118, [&] { return !target.isEmpty(); }))
        return;
    procedure.step(120, [&] { m_pointer.setShape(WindowPointer::Shape::Busy); });
    procedure.step(122, [&] { WriteTextFile(resultsText(), target); });
    procedure.step(124, [&] { m_pointer.setShape(WindowPointer::Shape::Default); });
}

void Form1::PushButton3_Click()
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton3_Click);
    procedure.step(100, [&] { m_pointer.setShape(WindowPointer::Shape::Busy); });
    // Empty results skip the whole document, so no print job is begun for them. The pointer is
    // reset after the block, which covers both paths.
    if (procedure.test(108, [&] { return !resultsText().isEmpty(); })) {
        PrintDocument document;
        procedure.step(110, [&] { document.printText(resultsText()); });
        procedure.step(112, [&] { document.endDocument(); });
    }
    procedure.step(114, [&] { m_pointer.setShape(WindowPointer::Shape::Default); });
}

void Form1::PushButton9_Click()
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton9_Click);
    procedure.step(106, [&] { ClearClipboard(); });
    // Starts as false, so the success message needs a SetClipboardText() that really returned
    // true.
    bool copied = false;
    procedure.step(108, [&] { copied = SetClipboardText(resultsText()); });
    procedure.step(110, [&] {
        // Telling the user the text is there when it is not would be worse than no message.
        showMessage(copied ? QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where "
                                            "you normally type and press Ctrl+V to paste the clipboard.")
                           : QStringLiteral("Copying failed: the results could not be put on the clipboard, "
                                            "which another program may be holding.\r\rPlease try again."));
    });
}

void Form1::PushButton7_Click()
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_PushButton7_Click);
    procedure.step(100, [&] {
        showMessage(QStringLiteral("Email ").append(supportAddress()).append(QStringLiteral(" to have features added.")));
    });
}
