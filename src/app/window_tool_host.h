/*
 * Passes a tool's requests on to the main window, so that tools depend only on the ToolHost
 * interface.
 */
#pragma once

#include "tools/tool_host.h"

class Form1;

// The tools' view of the main window, over its real widgets and dialogs.
class WindowToolHost : public lexiweave::ToolHost
{
public:
    // Form1 builds this host as its own member, so the constructor may only keep the reference.
    explicit WindowToolHost(Form1 &window);

    QString inputText() const override;
    bool inputIsEmpty() const override;
    void setResultsText(const QString &text) override;
    void showErrorReport(const lexiweave::ErrorReport &report) override;
    QString answer(const lexiweave::Question &question) override;
    QString secondText(const QString &title) override;
    QString applicationFolder() const override;
    void waitForConverter(QProcess &converter) override;
    void beforeDeletingFile() override;

private:
    Form1 &m_window;
};
