/*
 * Paints the application's picture from the shapes and colours in app_icon, afresh for each of
 * seven sizes from 16 to 256 pixels, and gathers the results in one QIcon. The painting uses
 * QPixmap, so the application object must exist before AppIcon is called.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "res/AppIconShape.h"

namespace {

QColor ColourOf(app_icon::Rgb rgb) {
    return QColor(rgb.r, rgb.g, rgb.b);
}

QRectF RectOf(const app_icon::Box& box) {
    return QRectF(box.left, box.top, box.width, box.height);
}

QPixmap DrawIcon(int size) {
    using namespace app_icon;
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, and the corners outside the rounded tile are never
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / Grid, size / Grid);

    painter.setPen(Qt::NoPen);
    painter.setBrush(ColourOf(TileColour));
    painter.drawRoundedRect(RectOf(Tile), TileRadius, TileRadius);

    painter.setBrush(ColourOf(SheetColour));
    painter.drawRect(RectOf(Sheet));

    painter.setPen(QPen(ColourOf(TileColour), LineWidth, Qt::SolidLine, Qt::FlatCap));
    for (double y : LineYs) {
        painter.drawLine(QLineF(LineLeft, y, LineRight, y));
    }

    painter.setPen(
        QPen(ColourOf(TraceColour), TraceWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The brush still holds the sheet colour; left set, it would fill the area under the open
    // trace.
    painter.setBrush(Qt::NoBrush);
    QPainterPath wave;
    wave.moveTo(Trace.front().x, Trace.front().y);
    for (std::size_t i = 1; i < Trace.size(); ++i) {
        wave.lineTo(Trace[i].x, Trace[i].y);
    }
    painter.drawPath(wave);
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
