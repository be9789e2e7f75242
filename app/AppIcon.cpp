#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn on a 48-unit grid, as in the SVG: a tile, a motion trace and the arrow into a sheet.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 48.0, size / 48.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0x8b));
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);

    painter.setBrush(QColor(0xf4, 0xf6, 0xf8));
    painter.drawRect(QRectF(26, 10, 14, 28));

    QPen trace(QColor(0xff, 0xb3, 0x47), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(trace);
    painter.setBrush(Qt::NoBrush);
    QPainterPath wave;
    wave.moveTo(7, 24);
    wave.lineTo(11, 14);
    wave.lineTo(15, 32);
    wave.lineTo(19, 20);
    wave.lineTo(22, 24);
    painter.drawPath(wave);

    QPen lines(QColor(0x1f, 0x5f, 0x8b), 2.0, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(lines);
    for (int y : {16, 22, 28, 34}) {
        painter.drawLine(QLineF(29, y, 37, y));
    }
    return pixmap;
}

}  // namespace

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(DrawIcon(size));
    }
    return icon;
}
