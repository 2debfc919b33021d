#include "gui/qt/disk_stack_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Drawn rather than stored so that every size comes out crisp from the same few shapes.
QPixmap DrawDiskStack(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 32.0;
    const QColor shadow(128, 128, 128);
    const QColor disk(255, 255, 0);
    const QColor edge(128, 128, 0);
    const int disks = 4;
    for (int i = 0; i < disks; ++i) {
        const qreal top = (22 - i * 5) * unit;
        const QRectF face(3 * unit, top, 24 * unit, 8 * unit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(face.translated(3 * unit, 2 * unit));
        painter.setBrush(edge);
        painter.drawEllipse(face.translated(0, 2 * unit));
        painter.setBrush(disk);
        painter.setPen(QPen(edge, unit));
        painter.drawEllipse(face);
    }
    return pixmap;
}

}  // namespace

QIcon DiskStackIcon() {
    QIcon icon;
    // The larger sizes keep the icon sharp on a scaled screen.
    for (const int size : {16, 32, 48, 64}) icon.addPixmap(DrawDiskStack(size));
    return icon;
}
