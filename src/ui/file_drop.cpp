#include "ui/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The first dropped item when it is a local file; empty otherwise.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile())
        return QString();
    return data->urls().first().toLocalFile();
}

// The file is read, never taken: a source told that it was moved (what Qt
// proposes when the source offers it) may delete the user's file. A source
// that cannot let it be copied is refused.
bool acceptAsCopy(QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

class FileDropFilter : public QObject
{
public:
    FileDropFilter(QWidget &widget, std::function<void(const QString &)> open)
        : QObject(&widget), m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (droppedFile(drag->mimeData()).isEmpty())
                return false;
            acceptAsCopy(drag);
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString file = droppedFile(drop->mimeData());
            if (file.isEmpty())
                return false;
            if (acceptAsCopy(drop))
                m_open(file);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(const QString &)> m_open;
};

} // namespace

void acceptFileDrops(QWidget &widget, std::function<void(const QString &path)> open)
{
    widget.setAcceptDrops(true);
    // The widget is the filter's parent and deletes it, so no pointer is kept here.
    widget.installEventFilter(new FileDropFilter(widget, std::move(open)));
}
