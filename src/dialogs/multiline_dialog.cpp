/*
 * Builds a fixed-size modal dialog around a multiline text box and hands back what was typed. The
 * constructor first creates the widgets and their connections, then runs the load step, which
 * colours the buttons and sets the icon and pointer picture. The button handlers and the load step
 * run their work as steps of a Procedure, whose reports come back to showErrorReport. Every way
 * out settles m_multilineText before the dialog closes, so the opener can read it afterwards.
 */
#include "dialogs/multiline_dialog.h"

#include "common/application_folder.h"
#include "common/error_report.h"
#include "common/text_files.h"
#include "ui/application_icon.h"
#include "ui/button_face.h"
#include "ui/cursor_file.h"
#include "ui/hover_pointer.h"
#include "ui/key_text.h"
#include "ui/message_box.h"
#include "ui/text_box.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

using namespace lexiweave;

// Designed in twips, like the main window: 15 make one pixel at 96 dots per inch.
static QRect twips(int left, int top, int width, int height)
{
    // Whole-number division drops any remainder, so measures should be multiples of 15: a width of
    // 4680 gives 312 pixels and a height of 2835 gives 189.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

Form2::Form2(QWidget *parent, const QString &applicationFolder) : QDialog(parent)
{
    buildLayout();
    Form_Load(applicationFolder);
}

void Form2::buildLayout()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    // CustomizeWindowHint turns off the default title bar hints, so just those listed here appear,
    // with no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(twips(0, 0, 4680, 2835).size());
    setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));

    Label1 = new QLabel(QStringLiteral(" Insert multiline text:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(120, 120, 2280, 255));

    Text3 = new TextBox(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setGeometry(twips(120, 360, 4440, 1860));
    // A screen reader names the box by its label, as Qt's prompts name their fields.
    Label1->setBuddy(Text3);
    // Trimmed because the caption starts with a blank that serves only its look.
    Text3->setAccessibleName(Label1->text().trimmed());

    QFont buttonFont(QStringLiteral("Arial"));
    // The fractional size needs setPointSizeF: 11.25 points are 15 pixels at 96 dots per inch.
    buttonFont.setPointSizeF(11.25);
    buttonFont.setBold(true);
    // Each button is a child of the dialog, which deletes it. The connection keeps the handler,
    // not this lambda, so capturing locals by reference is fine.
    auto button = [&](const QString &name, const QString &caption, QRect geometry, void (Form2::*handler)()) {
        auto *pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(name);
        pushButton->setGeometry(geometry);
        pushButton->setFont(buttonFont);
        connect(pushButton, &QPushButton::clicked, this, handler);
        return pushButton;
    };
    PushButton6 = button(QStringLiteral("PushButton6"), QStringLiteral("OK"), twips(120, 2310, 2160, 405),
                         &Form2::PushButton6_Click);
    PushButton3 = button(QStringLiteral("PushButton3"), QStringLiteral("Cancel"), twips(2400, 2310, 2160, 405),
                         &Form2::PushButton3_Click);

    // Return types a line break in the box; Escape is Cancel already.
    connect(new QShortcut(QKeySequence(okKey), this), &QShortcut::activated, PushButton6, &QAbstractButton::click);
    PushButton6->setToolTip(keyTip(PushButton6->text(), okKey));

    Text3->setFocus();
    applyWhiteBackground(*this);
    installHoverPointerRules(m_pointer, {this}, {PushButton6, PushButton3});

    // Centred on the screen, not on the window that opens it.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void Form2::Form_Load(const QString &applicationFolder)
{
    Procedure procedure(ProcedurePath::Form2_Form_Load, [this](const ErrorReport &report) { showErrorReport(report); });

    procedure.step(100, [&] { ApplyButtonFaceColours(*this); });
    procedure.step(102, [&] { setWindowIcon(applicationIcon()); });
    const QString pointerFile = applicationFile(applicationFolder, QStringLiteral("HAND-M.CUR"));
    // Without the file the picture step is skipped and the dialog still opens.
    if (procedure.test(106, [&] { return FileExists(pointerFile); }))
        procedure.step(108, [&] { m_pointer.setCustomPicture(loadCursorFile(pointerFile)); });
}

void Form2::PushButton6_Click()
{
    Procedure procedure(ProcedurePath::Form2_PushButton6_Click,
                        [this](const ErrorReport &report) { showErrorReport(report); });
    // The text is taken before done() closes the dialog; done(Accepted) does not pass through
    // reject(), which would clear it again.
    procedure.step(100, [&] { m_multilineText = Text3->boxText(); });
    procedure.step(102, [&] { done(Accepted); });
}

void Form2::PushButton3_Click()
{
    Procedure procedure(ProcedurePath::Form2_PushButton3_Click,
                        [this](const ErrorReport &report) { showErrorReport(report); });
    // done(Rejected) does not call the reject() override either, so the text is cleared here too.
    procedure.step(100, [&] { m_multilineText.clear(); });
    procedure.step(102, [&] { done(Rejected); });
}

void Form2::reject()
{
    // The empty text, as with Cancel, whichever way the dialog is closed.
    m_multilineText.clear();
    QDialog::reject();
}

void Form2::showErrorReport(const ErrorReport &report)
{
    // The load step runs before the dialog is shown.
    showErrorReportBox(isVisible() ? this : parentWidget(), report);
}
