#pragma once

#include <QPainter>
#include <QPrinter>
#include <QString>

// One print document: the text laid out with the printer's own defaults
// (its paper, margins and the application font), long lines wrapped, new
// pages as the text needs them.
class PrintDocument
{
public:
    // On the default printer.
    PrintDocument();
    // The same layout, on the default printer's paper, written to a PDF
    // file: to check what gets printed.
    explicit PrintDocument(const QString &pdfFile);

    // Lays out and draws the whole text. Throws Failure when there is no
    // printer to take it: Qt would then silently print to nowhere.
    void printText(const QString &text);
    // Releases the document to the printer; nothing to do when nothing was
    // printed. Throws Failure when the printer (its queue) refuses it.
    void endDocument();

    int pageCount() const { return m_pageCount; }

private:
    QPrinter m_printer;
    QPainter m_painter;
    bool m_toDefaultPrinter = true;
    int m_pageCount = 0;
};
