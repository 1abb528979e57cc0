#include "app/main_window.h"
#include "support/cli_runner.h"
#include "support/modal_driver.h"
#include "support/window_fixture.h"
#include "ui/text_box.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// "Remove Letter Accents" typed, chosen and started in the real window, with
// the real converter that is built beside this test.
class AccentWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void removesAccentsThroughTheWindow_data();
    void removesAccentsThroughTheWindow();

private:
    QTemporaryDir m_exchangeRoot;
};

void AccentWindowTest::initTestCase()
{
    // The exchange folders are made here, so that their removal can be seen.
    QVERIFY(m_exchangeRoot.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_exchangeRoot.path()));
}

// Types like a keyboard would, one character (or surrogate pair) at a time;
// "\n" presses Return.
static void typeInto(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

void AccentWindowTest::removesAccentsThroughTheWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sentence") << QStringLiteral("Crème brûlée à São Paulo, Łódź, Øresund, Ærø")
                              << QStringLiteral("Creme brulee a Sao Paulo, Lodz, Oresund, Æro");
    QTest::newRow("several lines") << QStringLiteral("Ærø\n\nñ 😀 日本") << QStringLiteral("Æro\r\n\r\nn 😀 日本");
}

void AccentWindowTest::removesAccentsThroughTheWindow()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    Form1 window(noHomePage(), programFolder());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *text1 = window.findChild<TextBox *>(QStringLiteral("Text1"));
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("cmbOperation"));
    auto *start = window.findChild<QPushButton *>(QStringLiteral("PushButton2"));
    auto *text2 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
    QVERIFY(text1 && selector && start && text2);

    text1->setFocus();
    typeInto(text1, typed);
    QCOMPARE(text1->text(), typed);
    selector->setCurrentIndex(selector->findText(QStringLiteral("Remove Letter Accents")));
    QCOMPARE(selector->currentText(), QStringLiteral("Remove Letter Accents"));

    ModalDriver driver;
    driver.pressOk();
    QTest::mouseClick(start, Qt::LeftButton);

    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(driver.seen()[0].className, QStringLiteral("QMessageBox"));
    QCOMPARE(driver.seen()[0].text, QStringLiteral("Done."));
    QCOMPARE(window.resultsText(), expected);
    QCOMPARE(text2->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(QDir(m_exchangeRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

QTEST_MAIN(AccentWindowTest)
#include "tst_accent_window.moc"
