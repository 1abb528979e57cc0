#include "app/window_tool_host.h"

#include <QCoreApplication>
#include <QThread>

#include "app/main_window.h"
#include "common/globals.h"
#include "dialogs/multiline_dialog.h"
#include "ui/prompt.h"

WindowToolHost::WindowToolHost(Form1 &window) : m_window(window)
{
}

WindowToolHost::~WindowToolHost() = default;

QString WindowToolHost::inputText() const
{
    return m_window.inputText();
}

bool WindowToolHost::inputIsEmpty() const
{
    return m_window.inputIsEmpty();
}

QString WindowToolHost::selectedToolName() const
{
    return m_window.selectedToolName();
}

void WindowToolHost::setResultsText(const QString &text)
{
    m_window.setResultsText(text);
}

void WindowToolHost::setPointer(Pointer pointer)
{
    m_window.pointer().setShape(pointer == Pointer::Busy ? WindowPointer::Shape::Busy
                                                         : WindowPointer::Shape::Default);
}

void WindowToolHost::showMessage(const QString &text)
{
    m_window.showMessage(text);
}

void WindowToolHost::showErrorReport(const ErrorReport &report)
{
    m_window.showErrorReport(report);
}

QString WindowToolHost::prompt(const QString &text, const QString &title)
{
    return promptLine(&m_window, text, title);
}

void WindowToolHost::loadMultilineDialog(const QString &title)
{
    // A fresh dialog every time: an empty box, and the load step runs again.
    m_multilineDialog = std::make_unique<Form2>(&m_window, m_window.applicationFolder());
    m_multilineDialog->setWindowTitle(title);
}

QString WindowToolHost::showMultilineDialog()
{
    // Showing a dialog that is not loaded loads it, with its design title.
    if (!m_multilineDialog)
        m_multilineDialog = std::make_unique<Form2>(&m_window, m_window.applicationFolder());
    // The dialog leaves its answer in strMultilineText whichever way it closes.
    m_multilineDialog->exec();
    m_multilineDialog.reset();
    return strMultilineText;
}

QString WindowToolHost::applicationFolder() const
{
    return m_window.applicationFolder();
}

void WindowToolHost::waitForConverter(QProcess &)
{
    // The window repaints and takes events while the converter runs; the
    // window's commands stay shut meanwhile (Form1's handlers).
    QCoreApplication::processEvents();
    QThread::msleep(100);
}

void WindowToolHost::beforeDeletingFile()
{
    QCoreApplication::processEvents();
}
