#include "ui/printer.h"

#include "common/failure.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

PrintDocument::PrintDocument() = default;

PrintDocument::PrintDocument(const QString &pdfFile) : m_toDefaultPrinter(false)
{
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(pdfFile);
}

void PrintDocument::printText(const QString &text)
{
    // Without an installed default printer Qt quietly switches to PDF output
    // with no file, which prints nothing.
    if (m_toDefaultPrinter && (m_printer.outputFormat() != QPrinter::NativeFormat || m_printer.printerName().isEmpty()))
        throw Failure(QStringLiteral("Printer error: no default printer is installed, so nothing was printed"));
    if (!m_painter.begin(&m_printer))
        throw Failure(QStringLiteral("Printer error: the printer \"%1\" cannot start a document, so nothing was printed")
                          .arg(m_toDefaultPrinter ? m_printer.printerName() : m_printer.outputFileName()));

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&m_printer);
    document.setPlainText(text);
    const QSizeF page = m_printer.pageRect(QPrinter::DevicePixel).size();
    document.setPageSize(page);

    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !m_printer.newPage())
            throw Failure(QStringLiteral("Printer error: cannot start page %1").arg(index + 1));
        const QRectF area(QPointF(0, index * page.height()), page);
        m_painter.save();
        m_painter.translate(0, -area.top());
        document.drawContents(&m_painter, area);
        m_painter.restore();
        m_pageCount = index + 1;
    }
}

void PrintDocument::endDocument()
{
    if (!m_painter.isActive())
        return;
    if (!m_painter.end())
        throw Failure(QStringLiteral("Printer error: the document could not be finished, so it may not have been printed"));
}
