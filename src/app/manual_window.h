#pragma once

#include <QDialog>

class QTextBrowser;

// The user's manual in a window of its own, beside the main window: it can
// stay open while the user works. Escape or Close closes it.
class ManualWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ManualWindow(QWidget *parent);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};
