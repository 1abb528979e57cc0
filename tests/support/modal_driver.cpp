/*
 * Looks every 10 ms for an active modal dialog and hands it to the next queued action. A dialog's
 * exec() blocks the test, but its event loop still runs the timer, so actions must be queued
 * before the call that opens the dialog. What the dialog shows is recorded before the action
 * closes it.
 */
#include "support/modal_driver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace lexiweave {

ModalDriver::ModalDriver()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start(10);
}

static ModalDriver::Seen describe(QWidget *dialog)
{
    ModalDriver::Seen seen{QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle(), {}, 0};
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        seen.text = box->text();
        seen.icon = box->icon();
    } else if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
        seen.text = input->labelText();
    }
    return seen;
}

void ModalDriver::poll()
{
    QWidget *dialog = QApplication::activeModalWidget();
    // m_lastHandled keeps a dialog that is still closing from using up a second action. As a
    // QPointer it turns null when the dialog is destroyed, so a new dialog at the same address is
    // still handled.
    if (m_actions.isEmpty() || !dialog || !dialog->isVisible() || !dialog->isActiveWindow()
        || dialog == m_lastHandled)
        return;
    m_lastHandled = dialog;
    m_seen.append(describe(dialog));
    // The action leaves the queue before it runs, so a dialog that opens during it gets the next
    // one.
    m_actions.takeFirst()(dialog);
}

void ModalDriver::act(Action action)
{
    m_actions.append(std::move(action));
}

void ModalDriver::pressOk()
{
    act([](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        } else if (auto *box = qobject_cast<QDialog *>(dialog)) {
            box->reject(); // not what the test expected: close it, the test sees it in seen()
        }
    });
}

static void typeIntoPrompt(QWidget *dialog, const QString &answer, QDialogButtonBox::StandardButton button)
{
    auto *lineEdit = dialog->findChild<QLineEdit *>();
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    if (!lineEdit || !buttons) {
        if (auto *other = qobject_cast<QDialog *>(dialog))
            other->reject();
        return;
    }
    QTest::keyClicks(lineEdit, answer);
    QTest::mouseClick(buttons->button(button), Qt::LeftButton);
}

void ModalDriver::answerPrompt(const QString &answer)
{
    act([answer](QWidget *dialog) { typeIntoPrompt(dialog, answer, QDialogButtonBox::Ok); });
}

void ModalDriver::cancelPrompt()
{
    act([](QWidget *dialog) { typeIntoPrompt(dialog, QString(), QDialogButtonBox::Cancel); });
}

} // namespace lexiweave
