/*
 * Draws the elements of one page in list order, so later ones cover earlier ones, through one of
 * two drawing calls chosen by kind. SettlePagesForDrawing makes the same calls with the same
 * arguments on a painter without a device, so the two loops must be kept in step.
 */
#include "output/PageRenderer.h"

#include "elements/CElement.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

void RenderPage(QPainter& painter, const QList<CElement*>& elements, int page, qreal scale)
{
    if (!painter.isActive())
        return;
    painter.save();
    // The white fill is in device pixels, so a transform left by the caller would shift or scale
    // it. The last restore brings the caller's transform back.
    painter.resetTransform();
    if (QPaintDevice* device = painter.device())
        painter.fillRect(QRect(0, 0, device->width(), device->height()), Qt::white);
    const QTransform base = painter.transform();
    for (CElement* pElement : elements) {
        if (!pElement || pElement->m_nPage != page)
            continue;
        // Saved for each element, so that a pen, clip or transform set by one does not reach the
        // next.
        painter.save();
        painter.setTransform(QTransform::fromScale(scale, scale) * base);
        // The offsets of -0.5 inch move the page corner (50, 50) to the origin.
        if (pElement->m_nKind == kindText)
            pElement->DrawText(painter, 1, 1, -0.5f, -0.5f, 0.0f, 0.0f, 0, 0, false);
        else
            pElement->DrawAt(painter, 1, 1, -0.5f, -0.5f, 0.0f, 0.0f, 0, 0);
        painter.restore();
    }
    painter.restore();
}

void SettlePagesForDrawing(const QList<CElement*>& elements, int first, int last)
{
    QPainter inactive;   // on no device: the elements change, nothing is drawn
    for (CElement* pElement : elements) {
        if (!pElement || pElement->m_nPage < first || pElement->m_nPage > last)
            continue;
        if (pElement->m_nKind == kindText)
            pElement->DrawText(inactive, 1, 1, -0.5f, -0.5f, 0.0f, 0.0f, 0, 0, false);
        else
            pElement->DrawAt(inactive, 1, 1, -0.5f, -0.5f, 0.0f, 0.0f, 0, 0);
    }
}

int ThumbnailReduction(int width)
{
    // Whole-number division: 599 gives 1 and 850 gives 2, which makes a picture 425 pixels wide.
    return width <= 300 ? 1 : width / 300;
}

QImage RenderPageToImage(const QList<CElement*>& elements, int page, int width, int height, int k)
{
    // Has to come before the divisions by k below.
    k = std::max(k, 1);
    QImage image(std::max(width / k, 1), std::max(height / k, 1), QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, elements, page, 1.0 / k);
    return image;
}
