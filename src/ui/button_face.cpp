#include "ui/button_face.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

// The text on a surface takes the colour made for it: a desktop theme's own
// text colour can all but vanish on a background that is not the theme's.
static void paintSurfaces(QWidget &window, const QColor &colour, const QColor &textColour)
{
    auto paint = [&](QWidget &widget) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::WindowText, textColour);
        widget.setPalette(palette);
        widget.setAutoFillBackground(true);
    };
    paint(window);
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (qobject_cast<QGroupBox *>(child) || qobject_cast<QLabel *>(child) || qobject_cast<QCheckBox *>(child)
            || qobject_cast<QRadioButton *>(child))
            paint(*child);
    }
}

void ApplyButtonFaceColours(QWidget &window)
{
    const QPalette system = QApplication::palette();
    paintSurfaces(window, system.color(QPalette::Button), system.color(QPalette::ButtonText));
}

void applyWhiteBackground(QWidget &window)
{
    paintSurfaces(window, Qt::white, Qt::black);
}
