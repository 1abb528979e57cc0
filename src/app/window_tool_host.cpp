#include "app/window_tool_host.h"

#include <QCoreApplication>
#include <QProcess>

#include "app/main_window.h"
#include "dialogs/multiline_dialog.h"
#include "ui/prompt.h"

using namespace lexiweave;

WindowToolHost::WindowToolHost(Form1 &window) : m_window(window)
{
}

QString WindowToolHost::inputText() const
{
    return m_window.inputText();
}

bool WindowToolHost::inputIsEmpty() const
{
    return m_window.inputIsEmpty();
}

void WindowToolHost::setResultsText(const QString &text)
{
    m_window.setResultsText(text);
}

void WindowToolHost::showErrorReport(const ErrorReport &report)
{
    m_window.showErrorReport(report);
}

QString WindowToolHost::answer(const Question &question)
{
    return promptLine(&m_window, question.text, question.title);
}

QString WindowToolHost::secondText(const QString &title)
{
    // A fresh modal dialog every time, with an empty box and its load step;
    // the usual pointer while the user types, busy again once it has closed.
    m_window.pointer().setShape(WindowPointer::Shape::Default);
    Form2 dialog(&m_window, m_window.applicationFolder());
    dialog.setWindowTitle(title);
    dialog.exec();
    m_window.pointer().setShape(WindowPointer::Shape::Busy);
    return dialog.multilineText();
}

QString WindowToolHost::applicationFolder() const
{
    return m_window.applicationFolder();
}

void WindowToolHost::waitForConverter(QProcess &converter)
{
    // The window repaints and takes events while the converter runs; the
    // window's commands stay shut meanwhile (Form1's handlers). The wait
    // ends as soon as the converter does.
    QCoreApplication::processEvents();
    converter.waitForFinished(100);
}

void WindowToolHost::beforeDeletingFile()
{
    QCoreApplication::processEvents();
}
