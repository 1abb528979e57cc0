/*
 * Draws the icon from vector shapes at whatever size is asked for, then gathers one pixmap for
 * each listed size into a QIcon. Each size is painted afresh, not shrunk from a larger bitmap.
 * QPixmap needs a running QGuiApplication, so applicationIcon() must wait for one.
 */
#include "ui/application_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// Two threads, one warp and one weft, crossing over a page: text being
// rewoven. packaging/icons/lexiweave.svg is the same picture.
QImage applicationIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, and those outside the page are never painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The coordinates below lie on a 64 by 64 grid: at size 16 the factor is 0.25, so a thread 4
    // wide covers one pixel.
    painter.scale(size / 64.0, size / 64.0);

    painter.setPen(QPen(QColor(40, 60, 90), 2));
    painter.setBrush(QColor(250, 248, 240));
    painter.drawRoundedRect(QRectF(6, 4, 52, 56), 6, 6);

    const QColor warp(200, 70, 50);
    const QColor weft(40, 110, 170);
    for (int row = 0; row < 4; ++row) {
        QPainterPath line;
        const double y = 16 + row * 11;
        line.moveTo(14, y);
        line.cubicTo(24, y - 5, 40, y + 5, 50, y);
        painter.setPen(QPen(row % 2 ? weft : warp, 4, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
    }
    painter.setPen(QPen(QColor(40, 60, 90), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(22, 10), QPointF(22, 54));
    painter.drawLine(QPointF(22, 54), QPointF(46, 54));
    return image;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : applicationIconSizes)
        icon.addPixmap(QPixmap::fromImage(applicationIconImage(size)));
    return icon;
}
