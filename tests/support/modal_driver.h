#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace lexiweave {

// Answers the real modal dialogs of a test, one queued action per dialog, in
// order. Acts only once a dialog is visible and active (acting earlier leaves
// it without keyboard focus now and then), always closes what it handled,
// and records what it saw so the test can assert after the blocking call.
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        QString className; // "QMessageBox", "QInputDialog", "Form2", ...
        QString title;
        QString text;      // message text or prompt label
        int icon = 0;      // QMessageBox::Icon for message boxes
    };
    using Action = std::function<void(QWidget *dialog)>;

    ModalDriver();

    void pressOk();                           // a message box: press its OK button
    void answerPrompt(const QString &answer); // a one-line prompt: type, then OK
    void cancelPrompt();                      // a one-line prompt: press Cancel
    void act(Action action);                  // any dialog; the action must close it

    const QList<Seen> &seen() const { return m_seen; }
    int pending() const { return int(m_actions.size()); }

private:
    void poll();

    QTimer m_timer;
    QList<Action> m_actions;
    QList<Seen> m_seen;
    QPointer<QWidget> m_lastHandled;
};

} // namespace lexiweave
