#include "app/window_tool_host.h"

#include "app/main_window.h"
#include "common/application_folder.h"
#include "ui/prompt.h"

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

QString WindowToolHost::resultsText() const
{
    return m_window.resultsText();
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

void WindowToolHost::showErrorReport(const QString &reportText)
{
    m_window.showErrorReport(reportText);
}

QString WindowToolHost::prompt(const QString &text, const QString &title)
{
    return promptLine(&m_window, text, title);
}

void WindowToolHost::loadMultilineDialog(const QString &)
{
    // Not built yet.
}

void WindowToolHost::showMultilineDialog()
{
    // Not built yet.
}

QString WindowToolHost::applicationFolder() const
{
    return ::applicationFolder();
}
