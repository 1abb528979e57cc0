#pragma once

#include "tools/tool_host.h"

#include <memory>

class Form1;
class Form2;

// The tools' view of the main window, over its real widgets and dialogs.
class WindowToolHost : public ToolHost
{
public:
    explicit WindowToolHost(Form1 &window);
    ~WindowToolHost() override;

    QString inputText() const override;
    bool inputIsEmpty() const override;
    QString selectedToolName() const override;
    void setResultsText(const QString &text) override;
    void setPointer(Pointer pointer) override;
    void showMessage(const QString &text) override;
    void showErrorReport(const ErrorReport &report) override;
    QString prompt(const QString &text, const QString &title) override;
    void loadMultilineDialog(const QString &title) override;
    QString showMultilineDialog() override;
    QString applicationFolder() const override;
    void waitForConverter(QProcess &converter) override;
    void beforeDeletingFile() override;

private:
    Form1 &m_window;
    std::unique_ptr<Form2> m_multilineDialog; // exists from loading until it has closed
};
