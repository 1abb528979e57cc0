#include "ui/design_palette.h"

QPalette designPalette()
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor buttonFace(0xEF, 0xEF, 0xEF);
    // Every role of every group is set, so nothing comes from the desktop's
    // palette. Qt's usual grey for disabled text (#BEBEBE) gives 1.6:1 on a
    // disabled box; #606060 gives 5.5:1 on it and 6.3:1 on white.
    const QColor disabledText(0x60, 0x60, 0x60);
    QPalette palette(buttonFace, white); // derives the shades of the button face
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? disabledText : black;
        palette.setColor(group, QPalette::Window, white);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, disabled ? buttonFace : white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, disabledText);
        palette.setColor(group, QPalette::Button, buttonFace);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC));
        palette.setColor(group, QPalette::ToolTipText, black);
        palette.setColor(group, QPalette::Highlight, disabled ? QColor(0x91, 0x91, 0x91) : QColor(0x30, 0x8C, 0xC6));
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xFF));
        palette.setColor(group, QPalette::LinkVisited, QColor(0xFF, 0x00, 0xFF));
        for (const QPalette::ColorRole shade :
             {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
            palette.setColor(group, shade, palette.color(QPalette::Active, shade));
    }
    return palette;
}
