/*
 * Checks what Form1 does while it opens, with a new application folder and a cleared Operation
 * setting for each test row. A test prepares the setting or the files first and builds the window
 * after, since the window reads them during start-up. openWindowExpectingReportsAt() does the
 * opening: queued actions close the error reports and collect their texts, which are then matched
 * against the expected line numbers. The home page draw and the title shortening are called
 * directly, without a window.
 */
#include "app/home_page.h"
#include "app/main_window.h"
#include "common/application_folder.h"
#include "support/window_fixture.h"
#include "support/cursor_fixture.h"
#include "support/modal_driver.h"
#include "support/scripted_host.h"
#include "ui/application_title.h"
#include "ui/text_box.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace lexiweave;

// What the window does while it opens: the stored tool, the optional files
// beside the program, the home page draw.
class StartUpTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unusableStoredToolLeavesNoSelection_data();
    void unusableStoredToolLeavesNoSelection();
    void skin_data();
    void skin();
    void refusedSkinIsReported_data();
    void refusedSkinIsReported();
    void pointerPicture();
    void homePageDraw_data();
    void homePageDraw();
    void shortenAppTitle_data();
    void shortenAppTitle();

private:
    // Opens the window, answering every report it raises; returns their texts.
    QStringList openWindowAnsweringReports();
    // Opens the window and checks that it reported exactly at these lines of its start-up.
    void openWindowExpectingReportsAt(const QList<int> &lines);

    QString m_folder;
    std::unique_ptr<Form1> m_window;
};

static QSettings storedSettings()
{
    return QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Lexiweave Software"));
}

void StartUpTest::init()
{
    // A tool number left by an earlier row would otherwise be read at the next start and could
    // raise a report.
    storedSettings().remove(QStringLiteral("Operation"));
    m_folder = newApplicationFolder();
}

void StartUpTest::cleanup()
{
    m_window.reset();
}

QStringList StartUpTest::openWindowAnsweringReports()
{
    ModalDriver driver;
    QStringList texts;
    // The reports open while Form1 is being built or shown, so the replies must be queued before
    // that. Three are queued, whether or not reports come.
    for (int i = 0; i < 3; ++i)
        driver.act([&texts](QWidget *box) {
            // The text is read before the box is accepted; going through the property and the slot
            // by name needs no cast to QMessageBox.
            texts << box->property("text").toString();
            QMetaObject::invokeMethod(box, "accept");
        });
    m_window = std::make_unique<Form1>(noHomePage(), m_folder);
    m_window->show();
    return texts;
}

void StartUpTest::openWindowExpectingReportsAt(const QList<int> &lines)
{
    const QStringList texts = openWindowAnsweringReports();
    // QCOMPARE returns on a mismatch, so the loop below can index both lists with the same i.
    QCOMPARE(texts.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString place = QStringLiteral("in Lexiweave2021/08/31.Form1.Form_Load at line %1\n").arg(lines[i]);
        QVERIFY2(texts[i].contains(place), qPrintable(texts[i]));
    }
}

void StartUpTest::unusableStoredToolLeavesNoSelection_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("not a number") << "Sort";
    // The selector holds 15 tools with indexes 0 to 14, so 15 is the first number out of range.
    QTest::newRow("past the last tool") << "15";
    QTest::newRow("negative") << "-1";
}

void StartUpTest::unusableStoredToolLeavesNoSelection()
{
    QFETCH(QString, stored);
    storedSettings().setValue(QStringLiteral("Operation"), stored);

    openWindowExpectingReportsAt({158});
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *selector = m_window->findChild<QComboBox *>("cmbOperation");
    QCOMPARE(selector->currentIndex(), -1);
    QCOMPARE(selector->count(), 15);

    m_window->findChild<TextBox *>("Text1")->setBoxText(u"text");
    ModalDriver driver;
    driver.pressOk();
    QTest::mouseClick(m_window->findChild<QPushButton *>("PushButton2"), Qt::LeftButton);
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(driver.seen()[0].text, "You forgot to select text tool.");
}

void StartUpTest::skin_data()
{
    QTest::addColumn<QString>("skinPath");
    QTest::addColumn<bool>("applied");
    QTest::newRow("style sheet") << "x/o.cjs" << true;
    QTest::newRow("hidden name does not count") << ".x" << false;
    QTest::newRow("folder of that name does not count") << "x/o.cjs/" << false;
}

void StartUpTest::skin()
{
    QFETCH(QString, skinPath);
    QFETCH(bool, applied);
    const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); }";
    if (skinPath.endsWith('/'))
        QVERIFY(QDir().mkpath(applicationFile(m_folder, skinPath)));
    else
        writeInFolder(m_folder, skinPath, sheet);

    openWindowExpectingReportsAt({});
    const QColor surface = m_window->palette().color(QPalette::Window);
    const QColor frame = m_window->findChild<QGroupBox *>("Frame1")->palette().color(QPalette::Window);
    if (applied) {
        QCOMPARE(m_window->styleSheet(), QString::fromUtf8(sheet));
        // An applied sheet also moves the window and Frame1 from white to the palette's button
        // colour.
        QCOMPARE(surface, QApplication::palette().color(QPalette::Button));
        QCOMPARE(frame, QApplication::palette().color(QPalette::Button));
    } else {
        QCOMPARE(m_window->styleSheet(), QString());
        QCOMPARE(surface, QColor(Qt::white));
        QCOMPARE(frame, QColor(Qt::white));
    }
}

void StartUpTest::refusedSkinIsReported_data()
{
    QTest::addColumn<QByteArray>("sheet");

    QTest::newRow("not UTF-8") << QByteArray("QWidget { color: \xFF\xFE; }");
    // 0xC3 opens a two-byte character and the data ends there, so the sheet is cut short rather
    // than wrong in the middle.
    QTest::newRow("ends inside a character") << QByteArray("QWidget { color: red; } /* caf\xC3");
}

void StartUpTest::refusedSkinIsReported()
{
    QFETCH(QByteArray, sheet);

    writeInFolder(m_folder, "x/o.cjs", sheet);
    openWindowExpectingReportsAt({100});
    QCOMPARE(m_window->styleSheet(), QString());
    // The refused sheet is not set, but the background is the button colour all the same, unlike a
    // start with no skin file.
    QCOMPARE(m_window->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    QCOMPARE(m_window->windowTitle(), "Lexiweave Software"); // start-up went on
}

void StartUpTest::pointerPicture()
{
    openWindowExpectingReportsAt({});
    QVERIFY(!m_window->pointer().hasCustomPicture());
    m_window.reset();

    writeInFolder(m_folder, "HAND-M.CUR", cursorFileBytes(3, 5));
    openWindowExpectingReportsAt({});
    QVERIFY(m_window->pointer().hasCustomPicture());
    m_window->pointer().setShape(WindowPointer::Shape::Custom);
    QCOMPARE(m_window->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(m_window->cursor().hotSpot(), QPoint(3, 5));
    m_window.reset();

    writeInFolder(m_folder, "HAND-M.CUR", "not a picture");
    openWindowExpectingReportsAt({106});
    QVERIFY(!m_window->pointer().hasCustomPicture());
}

void StartUpTest::homePageDraw_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    // The row names fit n as the whole part of fraction times 100, plus 1: 0.065 gives 6 + 1 = 7
    // and 0.999 gives 99 + 1 = 100. Fractions in mid-step keep clear of rounding.
    QTest::newRow("n is 7") << 0.065 << "https://home.example/" << true;
    QTest::newRow("n is 6") << 0.055 << "https://home.example/" << false;
    QTest::newRow("n is 8") << 0.075 << "https://home.example/" << false;
    QTest::newRow("n is 100") << 0.999 << "https://home.example/" << false;
    QTest::newRow("n is 7 but no address") << 0.065 << "" << false;
}

void StartUpTest::homePageDraw()
{
    QFETCH(double, fraction);
    QFETCH(QString, address);
    QFETCH(bool, opens);

    QList<QUrl> opened;
    // Both the draw and the opener are passed in, so the result is fixed and the address is
    // recorded, not opened.
    MaybeOpenHomePage({[=] { return fraction; }, [&](const QUrl &url) { opened << url; }}, address);
    QCOMPARE(opened, opens ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
}

void StartUpTest::shortenAppTitle_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    // At 18 characters this is under 40 already and still loses its last word.
    QTest::newRow("one cut at least") << "Lexiweave Software" << "Lexiweave";
    // Five words of ten letters make 54 characters; dropping the last word leaves 43, still over
    // 40, and the next cut leaves 32.
    QTest::newRow("cut until 40 or shorter") << "Aaaaaaaaaa Bbbbbbbbbb Cccccccccc Dddddddddd Eeeeeeeeee"
                                             << "Aaaaaaaaaa Bbbbbbbbbb Cccccccccc";
}

void StartUpTest::shortenAppTitle()
{
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QCOMPARE(ShortenAppTitle(caption), title);
}

QTEST_MAIN(StartUpTest)
#include "tst_start_up.moc"
