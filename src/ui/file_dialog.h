#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The window's one open/save file dialog. Its four settings keep their values
// from one use to the next for as long as the object lives.
class CommonDialog
{
public:
    // Option flags in the classic open/save dialog numbering.
    enum Flag : quint32 {
        ReadOnlyChecked = 0x1,
        AllowMultiSelect = 0x200,
        ExplorerStyle = 0x80000,
        LongNames = 0x200000,
    };

    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // Description and pattern pairs, each followed by '|':
    // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|".
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    quint32 flags() const { return m_flags; }
    void setFlags(quint32 flags) { m_flags = flags; }

    // Modal; the chosen path goes into fileName(), which a cancel leaves as
    // it was. The open dialog selects one existing file whatever the flags
    // say; the save dialog asks before an existing file is replaced.
    void showOpen(QWidget *parent);
    void showSave(QWidget *parent);

private:
    void show(QWidget *parent, bool forSaving);

    QString m_fileName;
    QString m_title;
    QString m_filter;
    quint32 m_flags = 0;
    QString m_lastFolder; // where the next dialog opens, as users expect
};

// The filter setting as the dialog's name filters: one entry per pair.
QStringList dialogNameFilters(const QString &filter);
