/*
 * Shows texts in modal boxes with a single OK button, each passing through one helper that turns
 * its line breaks into LFs and blocks until the box is closed.
 */
#include "ui/message_box.h"

#include "ui/application_title.h"

#include <QMessageBox>

using namespace lexiweave;

QString messageDisplayText(const QString &text)
{
    QString display = text;
    // CR LF goes first: the other way round, each pair would become two line breaks.
    display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    display.replace(u'\r', u'\n');
    return display;
}

static void showModal(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, messageDisplayText(text), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void showMessage(QWidget *parent, const QString &text)
{
    showModal(parent, QMessageBox::NoIcon, applicationTitle(), text);
}

void showErrorReportBox(QWidget *parent, const ErrorReport &report)
{
    showModal(parent, QMessageBox::Warning, QStringLiteral("Application Error"), errorReportText(report));
}
