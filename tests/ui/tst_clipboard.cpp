/*
 * Sets and clears the application's clipboard and checks both the content that arrives and how
 * many change signals it took. A known text is put there before each test, so that what a test
 * finds afterwards is its own work. CR LF turns into LF on the way, in plain text and in the other
 * format tried here.
 */
#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

// The clipboard routines on the real (offscreen) clipboard while nobody else
// holds it; the window test covers a clipboard held by another program.
class ClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }
    void setText_data();
    void setText();
    void setInOtherFormat();
    void clearEmptiesAtFirstAttempt();
};

void ClipboardTest::setText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("CR LF become LF") << "a\r\nb\r\n" << "a\nb\n";
    QTest::newRow("lone CR and LF stay") << "a\rb\nc" << "a\rb\nc";
    QTest::newRow("empty text") << "" << "";
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("ß\u00A0€\r\n😀") << QString::fromUtf8("ß\u00A0€\n😀");
}

void ClipboardTest::setText()
{
    QFETCH(QString, text);
    QFETCH(QString, pasted);
    // The spy starts after init() has set its text, so that change is not counted.
    QSignalSpy changes(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    QVERIFY(SetClipboardText(text));
    QCOMPARE(changes.size(), 1); // a free clipboard is set once
    QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
}

void ClipboardTest::setInOtherFormat()
{
    QVERIFY(SetClipboardText(QStringLiteral("x\r\ny"), QStringLiteral("text/csv")));
    // Read as raw bytes, because the data sits under the named format and not as plain text.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/csv")), QByteArray("x\ny"));
}

void ClipboardTest::clearEmptiesAtFirstAttempt()
{
    QSignalSpy changes(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    ClearClipboard();
    QCOMPARE(changes.size(), 1);
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
