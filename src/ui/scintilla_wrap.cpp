#include "ui/scintilla_wrap.h"

#include <Qsci/qsciscintilla.h>

#include <QTimer>

bool backgroundWrapPending(QsciScintilla &box)
{
#if LEXIWEAVE_SCINTILLA_IDLE_TIMER
    // In QScintilla 2.13 the editor object, which Scintilla's direct pointer
    // is, is a QObject (QsciScintillaQt) that does its background work,
    // wrapping the lines not yet wrapped, on an idle timer, its only direct
    // QTimer child.
    const auto *editor = reinterpret_cast<const QObject *>(box.SendScintilla(QsciScintillaBase::SCI_GETDIRECTPOINTER));
    const auto *idle = editor->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    return idle && idle->isActive();
#else
    Q_UNUSED(box)
    return true;
#endif
}
