#include "app/main_window.h"

#include "app/manual_window.h"
#include "app/skin.h"
#include "app/window_keys.h"
#include "common/application_folder.h"
#include "common/build_settings.h"
#include "common/error_report.h"
#include "common/failure.h"
#include "common/settings.h"
#include "common/termination_signals.h"
#include "common/text_files.h"
#include "tools/tool_catalogue.h"
#include "ui/application_icon.h"
#include "ui/application_title.h"
#include "ui/button_face.h"
#include "ui/cursor_file.h"
#include "ui/design_palette.h"
#include "ui/file_drop.h"
#include "ui/hover_pointer.h"
#include "ui/key_text.h"
#include "ui/message_box.h"
#include "ui/results_box.h"
#include "ui/selector_box.h"
#include "ui/text_box.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>

using namespace lexiweave;

// The layout is designed in twips: 15 make one pixel at 96 dots per inch.
static QRect twips(int left, int top, int width, int height)
{
    // Integer division drops the remainder: 3975 becomes 265 pixels, while 3970 becomes 264.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

template<typename Widget, typename Parent, typename... Arguments>
static Widget *placed(Parent *parent, const char *name, QRect geometry, const Arguments &...arguments)
{
    auto *widget = new Widget(parent, arguments...);
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(geometry);
    return widget;
}

Form1::Form1(const HomePageServices &homePage, const QString &applicationFolder)
    : m_applicationFolder(applicationFolder)
{
    // A logout or shutdown (SIGTERM, SIGHUP) or Ctrl+C while the accent
    // converter runs ends the converter and removes its folder, with the
    // user's text, before the window dies of the signal; at any other
    // moment the signal ends it at once, as always.
    holdTerminationSignalsInSections();
    buildLayout();
    Form_Load(homePage);
    connect(cmbOperation, &QComboBox::currentIndexChanged, this, &Form1::OnToolSelectionChanged);
}

void Form1::buildLayout()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(0, 0, 8040, 8445).size());
    setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    // Set before the controls are made, which take their colours from it.
    setPalette(designPalette());

    Frame2 = placed<QGroupBox>(this, "Frame2", twips(120, 120, 7800, 2295));
    Frame2->setTitle(QStringLiteral("Text To Manipulate"));
    Text1 = placed<TextBox>(Frame2, "Text1", twips(240, 300, 7320, 1785));

    Frame1 = placed<QGroupBox>(this, "Frame1", twips(120, 2520, 7800, 800));
    Frame1->setTitle(QStringLiteral("Manipulation Options"));
    cmbOperation = placed<SelectorBox>(Frame1, "cmbOperation", twips(240, 300, 7335, 345), Frame1->title());

    auto button = [this](const char *name, QRect geometry, const char *caption) {
        auto *pushButton = placed<QPushButton>(this, name, geometry);
        pushButton->setText(QString::fromUtf8(caption));
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(11.25);
        font.setBold(true);
        pushButton->setFont(font);
        return pushButton;
    };
    PushButton4 = button("PushButton4", twips(120, 3450, 3840, 405), "Load Text From Text File");
    PushButton1 = button("PushButton1", twips(4080, 3450, 3840, 405), "Clear Text");
    PushButton8 = button("PushButton8", twips(120, 3970, 3840, 405), "Load Sample/Example Text");
    PushButton7 = button("PushButton7", twips(4080, 3975, 3840, 405), "Help");
    PushButton2 = button("PushButton2", twips(120, 4500, 7800, 405), "Start Manipulating");

    Frame3 = placed<QGroupBox>(this, "Frame3", twips(120, 4980, 7800, 2295));
    Frame3->setTitle(QStringLiteral("Results"));
    Text2 = placed<ResultsBox>(Frame3, "Text2", twips(240, 300, 7320, 1785));
    Text2->setEnabled(false); // only the program writes the results

    PushButton6 = button("PushButton6", twips(120, 7400, 3840, 405), "Save Results As Text File");
    PushButton3 = button("PushButton3", twips(4080, 7395, 3840, 405), "Print Results");
    PushButton9 = button("PushButton9", twips(120, 7920, 3840, 405), "Copy Results To Clipboard");
    PushButton5 = button("PushButton5", twips(4080, 7920, 3840, 405), "Clear Results");

    const QList<QWidget *> tabOrder{Text1,       cmbOperation, PushButton4, PushButton1, PushButton8,
                                    PushButton7, PushButton2,  Text2,       PushButton6, PushButton3,
                                    PushButton9, PushButton5};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Text1->setFocus();

    applyWhiteBackground(*this);

    const std::pair<QPushButton *, void (Form1::*)()> handlers[]{
        {PushButton1, &Form1::PushButton1_Click}, {PushButton2, &Form1::PushButton2_Click},
        {PushButton3, &Form1::PushButton3_Click}, {PushButton4, &Form1::PushButton4_Click},
        {PushButton5, &Form1::PushButton5_Click}, {PushButton6, &Form1::PushButton6_Click},
        {PushButton7, &Form1::PushButton7_Click}, {PushButton8, &Form1::PushButton8_Click},
        {PushButton9, &Form1::PushButton9_Click},
    };
    QList<QAbstractButton *> buttons;
    for (const auto &[pushButton, handler] : handlers) {
        // While a tool runs (the accent converter's wait lets events run) no
        // command starts, a second Start included.
        connect(pushButton, &QPushButton::clicked, this, [this, handler = handler] {
            if (!m_runCommand.isBusy())
                (this->*handler)();
        });
        buttons.append(pushButton);
    }
    installHoverPointerRules(m_pointer, {this, Frame1, Frame2, Frame3, Text1, Text2}, buttons);
    installKeys();

    // A file dropped from a file manager is loaded, not pasted as its name.
    const auto loadDroppedFile = [this](const QString &path) {
        if (!m_runCommand.isBusy())
            loadTextFile(path);
    };
    acceptFileDrops(*this, loadDroppedFile);
    acceptFileDrops(*Text1->viewport(), loadDroppedFile);
}

void Form1::installKeys()
{
    for (const WindowKey &key : windowKeys()) {
        auto *shortcut = new QShortcut(QKeySequence(key.key), this);
        if (!key.buttonName) {
            connect(shortcut, &QShortcut::activated, this, &Form1::showManual);
            // Where a user looks for help: what the button shows, and where the manual is.
            PushButton7->setToolTip(QStringLiteral("Shows where to e-mail to have features added. %1 opens the user's manual.")
                                        .arg(keyText(key.key)));
            continue;
        }
        // The button's own click: the same steps, messages and reports.
        auto *button = findChild<QPushButton *>(QLatin1StringView(key.buttonName));
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        button->setToolTip(keyTip(key.command.toString(), key.key));
    }
}

// The manual window is made on the first call and reused afterwards. Raising and activating it
// matters when it is already open behind another window.
void Form1::showManual()
{
    if (!m_manual)
        m_manual = new ManualWindow(this);
    m_manual->show();
    m_manual->raise();
    m_manual->activateWindow();
}

// The Procedure's callback holds this window's pointer, so it must not outlive the window; the
// commands keep it as a local variable.
Procedure Form1::commandProcedure(QStringView path)
{
    return Procedure(path, [this](const ErrorReport &report) { showErrorReport(report); });
}

void Form1::Form_Load(const HomePageServices &homePage)
{
    Procedure procedure = commandProcedure(ProcedurePath::Form1_Form_Load);

    procedure.step(100, [&] { ApplySkin(*this, m_applicationFolder); });
    // The picture is optional: without the file, no custom picture is set and nothing is reported.
    const QString pointerFile = applicationFile(m_applicationFolder, QStringLiteral("HAND-M.CUR"));
    if (procedure.test(104, [&] { return FileExists(pointerFile); }))
        procedure.step(106, [&] { m_pointer.setCustomPicture(loadCursorFile(pointerFile)); });
    procedure.step(108, [&] { MaybeOpenHomePage(homePage, homePageAddress()); });
    const QString caption = QStringLiteral("Lexiweave Software");
    procedure.step(110, [&] { setWindowTitle(caption); });
    procedure.step(110, [&] { setWindowIcon(applicationIcon()); });
    procedure.step(110, [&] { setApplicationTitle(ShortenAppTitle(caption)); });

    // Each entry keeps its place in the catalogue: the entry Start runs.
    int line = 128;
    const std::span<const CatalogueEntry> catalogue = toolCatalogue();
    for (qsizetype index = 0; index < qsizetype(catalogue.size()); ++index) {
        // The index goes in as item data, which selectedTool reads back. Step numbers rise by two
        // per entry, so the third tool is added in step 132.
        procedure.step(line, [&] { cmbOperation->addItem(catalogue[index].name.toString(), index); });
        line += 2;
    }

    procedure.step(158, [&] {
        // Filling the selector selected its first entry; a stored value that
        // cannot be used must leave it without a selection.
        cmbOperation->setCurrentIndex(-1);
        const QString stored = readStoredOperation();
        bool isNumber = false;
        // Spaces around the number are accepted, so " 3 " selects entry 3, but an empty or mixed
        // value such as "3x" fails.
        const int index = stored.trimmed().toInt(&isNumber);
        if (!isNumber)
            throw Failure(QStringLiteral("Type mismatch: stored tool \"%1\" is not a number").arg(stored));
        // Valid numbers run from 0 to count - 1: with ten tools 9 is accepted and 10 refused. A
        // refusal leaves the selector without a selection.
        if (index < 0 || index >= cmbOperation->count())
            throw Failure(QStringLiteral("Invalid property value: there is no tool number %1").arg(index));
        cmbOperation->setCurrentIndex(index);
    });
}

QString Form1::inputText() const
{
    return Text1->boxText();
}

bool Form1::inputIsEmpty() const
{
    return Text1->isEmpty();
}

// Returns null when nothing is selected, because the item data is then invalid; PushButton2_Click
// passes that null on to the run.
const CatalogueEntry *Form1::selectedTool() const
{
    const QVariant index = cmbOperation->currentData();
    return index.isValid() ? &toolCatalogue()[index.toLongLong()] : nullptr;
}

QString Form1::resultsText() const
{
    return Text2->text();
}

void Form1::setResultsText(const QString &text)
{
    Text2->setText(text);
}

// The leading :: calls the free function; without it the name would find this method again. A
// window not yet visible is not used as the parent.
void Form1::showMessage(const QString &text)
{
    ::showMessage(isVisible() ? this : nullptr, text);
}

void Form1::showErrorReport(const ErrorReport &report)
{
    // Reports raised while starting up come before the window is shown.
    showErrorReportBox(isVisible() ? this : nullptr, report);
}

// Quits explicitly, so another window still open, such as the manual, does not keep the program
// running.
void Form1::closeEvent(QCloseEvent *)
{
    QCoreApplication::quit();
}

void Form1::PushButton2_Click()
{
    // The pointer is busy while the tool works, and the usual one for the
    // message that ends every run (the multi-line dialog has the usual one too).
    m_pointer.setShape(WindowPointer::Shape::Busy);
    // The outcome is kept until the pointer is back to normal, and an empty message means that no
    // box is shown.
    const RunOutcome outcome = m_runCommand.run(m_toolHost, selectedTool());
    m_pointer.setShape(WindowPointer::Shape::Default);
    if (!outcome.message.isEmpty())
        showMessage(outcome.message);
}

// Stores the position in the selector, which Form_Load reads back at the next start. A cleared
// selection would store -1, which Form_Load refuses.
void Form1::OnToolSelectionChanged()
{
    storeOperation(cmbOperation->currentIndex());
}
