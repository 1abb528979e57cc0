/*
 * Runs a modal Qt file dialog from settings kept between uses. Opening and saving share one
 * routine that turns the '|' filter into Qt's name filters, shows the dialog and, only when a file
 * was chosen, stores its path and folder for the next use.
 */
#include "ui/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList dialogNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    // A closing '|' leaves an empty last part that has no partner: "A|*.a|" splits into three
    // parts and gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &pattern = parts[i + 1];
        QString description = parts[i];
        const QString shownPattern = QStringLiteral(" (%1)").arg(pattern);
        // The pattern is put back below, so "Text Files (*.txt)" with "*.txt" drops its tail here;
        // otherwise it would be shown twice.
        if (description.endsWith(shownPattern))
            description.chop(shownPattern.size());
        // Classic patterns are split by ';', and "*.*" means every file there,
        // while here it would hide the names without a dot.
        QString qtPattern = pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
        qtPattern.replace(u';', u' ');
        nameFilters.append(QStringLiteral("%1 (%2)").arg(description, qtPattern));
    }
    return nameFilters;
}

void CommonDialog::showOpen(QWidget *parent)
{
    show(parent, false);
}

void CommonDialog::showSave(QWidget *parent)
{
    show(parent, true);
}

void CommonDialog::show(QWidget *parent, bool forSaving)
{
    // Qt's own dialog, the same on every desktop and drivable by the tests.
    QFileDialog dialog(parent, m_title, m_lastFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList nameFilters = dialogNameFilters(m_filter);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    // An absolute path also moves the dialog to that file's folder, overriding m_lastFolder.
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_fileName = dialog.selectedFiles().constFirst();
    m_lastFolder = QFileInfo(m_fileName).absolutePath();
}
