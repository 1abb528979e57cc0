/*
 * Measures text contrast from grabbed pictures of the widgets rather than from palette values.
 * openWindow() sets the desktop palette before it builds the window and fills in sample text; each
 * test row then crops one part, and paintedColours() picks its background and text colours by
 * counting pixels. The last test compares whole-window pictures under both palettes. The
 * application palette is shared by all tests, so it is saved once at the start and put back after
 * each row.
 */
#include "app/main_window.h"
#include "support/window_fixture.h"
#include "ui/text_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <cmath>

using namespace lexiweave;

// The colours the window actually paints, read from its pixels, under Qt's
// usual palette and under a dark desktop theme: every text must stand out
// from its background by at least 4.5:1 (the contrast ratio of the Web
// Content Accessibility Guidelines).
class WindowContrastTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textStandsOut_data();
    void textStandsOut();
    void themeChangesNothingPainted();

private:
    std::unique_ptr<Form1> openWindow(const QPalette &desktop);

    QPalette m_usual;
};

namespace {

double relativeLuminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        // Undoes the sRGB gamma; near black the curve is a straight line.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

// The lighter colour goes on top, so the order of the arguments does not matter. Black on white
// gives 1.05 / 0.05 = 21, two equal colours give 1.
double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a) + 0.05;
    const double lb = relativeLuminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

struct Painted
{
    QRgb background = 0; // the commonest colour
    QRgb text = 0;       // the colour that stands out most from it
    int textPixels = 0;  // how many pixels have that colour
    double ratio() const { return contrastRatio(text, background); }
};

// Text drawn with anti-aliasing has its pure colour in the middle of its
// strokes; the edges blend into the background.
Painted paintedColours(const QImage &image)
{
    QHash<QRgb, int> counts;
    // The alpha bits are forced to opaque, so pixels that differ in nothing else count as one
    // colour.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    }
    Painted painted;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            painted.background = it.key();
        }
    }
    // Needs the background from the first pass. A picture of a single colour gives a ratio of 1
    // with text equal to background, which fails the 4.5 check.
    double best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(it.key(), painted.background);
        if (ratio > best) {
            best = ratio;
            painted.text = it.key();
            painted.textPixels = it.value();
        }
    }
    return painted;
}

QPalette darkDesktopPalette()
{
    const QColor window(0x2B, 0x2B, 0x2B);
    const QColor text(0xEE, 0xEE, 0xEE);
    // The constructor derives a full palette from a button and a window colour; the lines below
    // then replace single roles.
    QPalette dark(QColor(0x3C, 0x3C, 0x3C), window);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    // Setting a role without a group sets it for all groups, so the disabled colours must come
    // after the general ones.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Base, window);
    return dark;
}

QImage frameCaption(QGroupBox &frame)
{
    // initFrom() copies the widget's general state but not its title, and the style needs the text
    // to work out the label's rectangle.
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame);
    return frame.grab(label).toImage();
}

} // namespace

void WindowContrastTest::initTestCase()
{
    m_usual = QApplication::palette();
}

void WindowContrastTest::cleanup()
{
    QApplication::setPalette(m_usual);
}

std::unique_ptr<Form1> WindowContrastTest::openWindow(const QPalette &desktop)
{
    // Set before the window is built, so that it starts under this theme as on a real desktop.
    QApplication::setPalette(desktop);
    auto window = std::make_unique<Form1>(noHomePage(), newApplicationFolder());
    window->show();
    // QVERIFY returns without a value and cannot be used here; the callers check for null.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    child<TextBox>(*window, "Text1")->setBoxText(u"Text to work on 0123");
    window->setResultsText(QStringLiteral("Results to read 0123\r\nsecond line"));
    child<QPushButton>(*window, "PushButton5")->setFocus(); // no text cursor blinking in the pictures
    return window;
}

void WindowContrastTest::textStandsOut_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("part");
    for (const bool dark : {false, true}) {
        for (const char *part : {"Frame2 caption", "Frame1 caption", "Frame3 caption", "input box", "tool selector",
                                 "PushButton2 caption", "Results box"}) {
            QTest::addRow("%s, %s", dark ? "dark theme" : "usual palette", part) << dark << QString::fromLatin1(part);
        }
    }
}

void WindowContrastTest::textStandsOut()
{
    QFETCH(bool, dark);
    QFETCH(QString, part);
    const auto window = openWindow(dark ? darkDesktopPalette() : m_usual);
    QVERIFY(window);

    // The first word is the widget's name for the caption parts, as Frame2 in Frame2 caption; the
    // other parts do not use it.
    const QString name = part.section(u' ', 0, 0);
    QImage image;
    if (part.endsWith(u"caption") && name.startsWith(u"Frame")) {
        image = frameCaption(*child<QGroupBox>(*window, qPrintable(name)));
    } else if (part == u"input box") {
        image = child<TextBox>(*window, "Text1")->viewport()->grab().toImage();
    } else if (part == u"Results box") {
        image = child<QPlainTextEdit>(*window, "Text2")->viewport()->grab().toImage();
    } else if (part == u"tool selector") {
        auto *selector = child<QComboBox>(*window, "cmbOperation");
        QStyleOptionComboBox option;
        option.initFrom(selector);
        // The edit field leaves out the arrow, whose colour could be taken for the text.
        const QRect field = selector->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, selector);
        image = selector->grab(field).toImage();
    } else {
        auto *button = child<QPushButton>(*window, qPrintable(name));
        // Six pixels are cut from each side so that the button's border does not count as text.
        image = button->grab(button->rect().adjusted(6, 6, -6, -6)).toImage();
    }

    const Painted painted = paintedColours(image);
    qInfo("%s: text %s on %s, %.2f:1", qPrintable(QTest::currentDataTag()),
          qPrintable(QColor(painted.text).name()), qPrintable(QColor(painted.background).name()), painted.ratio());
    QVERIFY2(painted.ratio() >= 4.5, qPrintable(QString::number(painted.ratio())));
    // A few stray pixels of high contrast must not pass for readable text.
    QVERIFY2(painted.textPixels >= 10, "the text's own colour is hardly painted");

    // The design: black text on white, and the greyed results on their
    // disabled box, whatever the theme.
    if ((part.endsWith(u"caption") && name.startsWith(u"Frame")) || part == u"input box") {
        // These parts must be exactly black on white; the selector, the button and the results
        // need the ratio alone.
        QCOMPARE(QColor(painted.background), QColor(Qt::white));
        QCOMPARE(QColor(painted.text), QColor(Qt::black));
    }
}

void WindowContrastTest::themeChangesNothingPainted()
{
    QImage pictures[2];
    for (const bool dark : {false, true}) {
        const auto window = openWindow(dark ? darkDesktopPalette() : m_usual);
        QVERIFY(window);
        // The bool is the index: 0 holds the usual palette, 1 the dark theme.
        pictures[dark] = window->grab().toImage();
        QCOMPARE(QColor(pictures[dark].pixel(2, 2)), QColor(Qt::white)); // the window's own background
    }
    QCOMPARE(pictures[1], pictures[0]);
}

QTEST_MAIN(WindowContrastTest)
#include "tst_window_contrast.moc"
