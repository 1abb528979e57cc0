#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

constexpr int attemptLimit = 1000;

template<typename Attempt>
bool attemptRepeatedly(Attempt &&attempt)
{
    for (int attempts = 1;; ++attempts) {
        bool succeeded = false;
        try {
            succeeded = attempt();
        } catch (...) {
            // A failed attempt is simply tried again.
        }
        if (succeeded || attempts >= attemptLimit)
            return succeeded;
    }
}

// Qt's clipboard calls report nothing, so an attempt is checked afterwards:
// it worked when the clipboard still holds what was just put there (another
// owner that took it over meanwhile deletes our data).
bool holds(QClipboard &clipboard, const QPointer<QMimeData> &placed)
{
    return placed && (clipboard.ownsClipboard() || clipboard.mimeData() == placed.data());
}

} // namespace

void ClearClipboard()
{
    attemptRepeatedly([] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        const QMimeData *left = clipboard->mimeData();
        return !left || left->formats().isEmpty();
    });
}

bool SetClipboardText(const QString &text, const QString &format)
{
    QString pasteable = text;
    pasteable.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return attemptRepeatedly([&] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        auto *data = new QMimeData;
        if (format.isEmpty())
            data->setText(pasteable);
        else
            data->setData(format, pasteable.toUtf8());
        const QPointer<QMimeData> placed(data);
        clipboard->setMimeData(data); // the clipboard owns it from here on
        return holds(*clipboard, placed);
    });
}
