/*
 * Builds the manual's dialog in its constructor: the page from userManualHtml goes into a text
 * browser above a Close button, and the dialog owns both.
 */
#include "app/manual_window.h"

#include "app/user_manual.h"
#include "ui/application_icon.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

ManualWindow::ManualWindow(QWidget *parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("ManualWindow"));
    setWindowTitle(QStringLiteral("Lexiweave Manual"));
    setWindowIcon(applicationIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_browser->setObjectName(QStringLiteral("manualText"));
    m_browser->setAccessibleName(windowTitle());
    // Links inside the page move through it; nothing opens a browser.
    m_browser->setOpenExternalLinks(false);
    m_browser->setHtml(userManualHtml());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so a click on it emits rejected and takes the same way
    // out as Escape.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(640, 600);
    m_browser->setFocus();
}
