/*
 * Prefers the catalog's image and paints its own mark on a transparent canvas only when that is
 * null.
 */
#include "app/MoreAppsIcon.h"
#include "kit/AssetCatalog.h"

#include <QPainter>
#include <QPixmap>

namespace glint::app {

QIcon moreAppsIcon(const kit::AssetCatalog& assets) {
    QImage more = assets.image(QStringLiteral("ic_more"));
    if (more.isNull()) {
        more = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
        more.fill(Qt::transparent);
        QPainter p(&more);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Column is i % 2, row i / 2: i = 3 starts at (34, 34) and ends at 50, leaving 14 of 64.
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(14 + (i % 2) * 20, 14 + (i / 2) * 20, 16, 16), 4, 4);
    }
    return QIcon(QPixmap::fromImage(more));
}

}  // namespace glint::app
