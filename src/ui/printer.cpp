#include "ui/printer.h"

#include "common/failure.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

using namespace lexiweave;

// Qt hands a finished document to CUPS and ignores the answer, so a queue
// that refuses it would go unnoticed. Ask CUPS itself, through the library
// Qt has already loaded; an empty text means no refusal is known.
static QString cupsRefusal()
{
#ifdef Q_OS_UNIX
    void *cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups)
        return QString();
    using LastError = int (*)();
    using LastErrorString = const char *(*)();
    const auto lastError = reinterpret_cast<LastError>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<LastErrorString>(dlsym(cups, "cupsLastErrorString"));
    constexpr int firstErrorStatus = 0x0400; // IPP client-error-bad-request; all below are successes
    QString refusal;
    if (lastError && lastErrorString && lastError() >= firstErrorStatus)
        refusal = QString::fromLocal8Bit(lastErrorString());
    dlclose(cups);
    return refusal;
#else
    return QString();
#endif
}

PrintDocument::PrintDocument() = default;

PrintDocument::PrintDocument(const QString &pdfFile) : m_toDefaultPrinter(false)
{
    // The default printer's paper and margins, when there is one: the file
    // shows the pages as they would print.
    const QPageLayout printerLayout = m_printer.pageLayout();
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setPageLayout(printerLayout);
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
    if (const QString refusal = m_toDefaultPrinter ? cupsRefusal() : QString(); !refusal.isEmpty())
        throw Failure(QStringLiteral("Printer error: the printer \"%1\" did not take the document (%2), so nothing was printed")
                          .arg(m_printer.printerName(), refusal));
}
