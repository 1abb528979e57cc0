#include "ui/button_face.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

static void paintSurfaces(QWidget &window, const QColor &colour)
{
    auto paint = [&colour](QWidget &widget) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, colour);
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
    paintSurfaces(window, QApplication::palette().color(QPalette::Button));
}

void applyWhiteBackground(QWidget &window)
{
    paintSurfaces(window, Qt::white);
}
