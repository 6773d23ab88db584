// The design view drawn in parts: elements that paint nowhere in the area
// being drawn are skipped, which changes none of its pixels, and a drawing
// drag repaints only where its preview was and is.

#include "TestSupport.h"

#include "app/CLumettoView.h"
#include "document/PageMapping.h"
#include "document/CLumettoDoc.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "elements/FillStyle.h"
#include "elements/SpecialShapes.h"
#include "elements/TextElements.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The regions painted on the watched widget.
class PaintedRegions : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

// Where two pictures of one size differ, for the messages.
QString Differences(const QImage& a, const QImage& b)
{
    QRect where;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                where |= QRect(x, y, 1, 1);
                ++count;
            }
    return QStringLiteral("%1 pixels differ within (%2, %3) %4 x %5")
        .arg(count).arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height());
}

struct ViewPartialPaint : ::testing::Test {
    ScopedSettingsFolder settings;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;

    // A page of every kind of drawing: hatches, blends and path blends,
    // shadows, turned and translucent shapes, outlines of several widths,
    // stars and balloons reaching beyond their rectangles, lines, text and
    // a picture, over a page colour.
    void FillPage()
    {
        doc.m_nWidth = 850;
        doc.m_nHeight = 1100;
        doc.m_elements << new CBkColor(qRgb(250, 245, 230), 850, 1100);
        doc.m_elements.last()->m_nPage = 1;
        std::mt19937 random(11);
        std::uniform_int_distribution<int> x(0, 820);
        std::uniform_int_distribution<int> y(0, 1080);
        std::uniform_int_distribution<int> size(15, 260);
        std::uniform_int_distribution<int> channel(0, 255);
        for (int i = 0; i < 160; ++i) {
            const QPoint a(x(random), y(random));
            const QPoint b = a + QPoint(size(random), size(random));
            CElement* e = nullptr;
            switch (i % 7) {
            case 0: e = new CRectangle(a, b); break;
            case 1: e = new CCircle(a, b); break;
            case 2: e = new CShapeStar(a, b); break;
            case 3: e = new CCalloutBL(a, b); break;
            case 4: e = new CLine(a, b); break;
            case 5: e = new CRectRound(a, b); break;
            default: {
                auto* text = new CText(a, b);
                text->m_strText = QStringLiteral("Band %1 text wraps across the lines").arg(i);
                e = text;
                break;
            }
            }
            e->m_nPage = 1;
            e->m_clrFill = qRgba(channel(random), channel(random), channel(random), 255);
            e->m_clrFill2 = qRgba(channel(random), channel(random), channel(random), 255);
            e->m_clrLine = qRgba(channel(random), channel(random), channel(random), 255);
            e->m_nLineWidth = 1 + i % 9;
            e->m_bShadow = i % 3 == 0;
            e->m_nAngle = i % 4 == 0 ? (i * 23) % 360 : 0;
            e->m_nOpacity = i % 5 == 0 ? 140 : 255;
            e->m_nFillPattern = i % kFillStyleCount;
            e->m_bNoFill = i % 11 == 0;

            doc.m_elements << e;
        }
        QImage photo(80, 60, QImage::Format_ARGB32);
        for (int py = 0; py < 60; ++py)
            for (int px = 0; px < 80; ++px)
                photo.setPixel(px, py, qRgb(px * 3, py * 4, (px ^ py) * 2));
        auto* picture = new CQdImage(QPoint(300, 420), QPoint(300, 420), photo, 260, 200, 0);
        picture->m_nPage = 1;
        doc.m_elements << picture;
    }

    void Make(float zoom)
    {
        view = std::make_unique<CLumettoView>(&doc);
        view->resize(900, 1000);
        view->show();
        view->SetZoom(zoom);
        Settle();
    }

    // The client area, or a part of it at its place, drawn as a paint of
    // that part would draw it.
    QImage Paint(const QRect& part = QRect())
    {
        QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QRect area = part.isNull() ? view->viewport()->rect() : part;
        view->viewport()->render(&image, area.topLeft(), QRegion(area));
        return image;
    }
};

} // namespace

TEST_F(ViewPartialPaint, SkippingElementsOutsideTheAreaChangesNoPixel)
{
    FillPage();
    for (float zoom : {1.0f, 1.5f, 0.5f}) {
        SCOPED_TRACE(zoom);
        Make(zoom);
        view->m_bSkipElementsOutside = false;
        const QImage everything = Paint();
        view->m_bSkipElementsOutside = true;
        const QImage skipping = Paint();
        EXPECT_TRUE(skipping == everything) << "whole client area: " << Differences(skipping, everything).toStdString();
        // Parts of the client area on their own, as a drag repaints them:
        // skipping the elements outside the part changes none of its pixels
        // (tiles of odd sizes cut across every element).
        const QSize size = view->viewport()->size();
        for (int top = 0; top < size.height(); top += 173) {
            for (int left = 0; left < size.width(); left += 211) {
                const QRect tile = QRect(left, top, 211, 173).intersected(view->viewport()->rect());
                view->m_bSkipElementsOutside = false;
                const QImage all = Paint(tile).copy(tile);
                view->m_bSkipElementsOutside = true;
                const QImage part = Paint(tile).copy(tile);
                ASSERT_TRUE(part == all)
                    << "tile at " << left << ", " << top << ": " << Differences(part, all).toStdString();
            }
        }
    }
}

TEST_F(ViewPartialPaint, OnlyWhereThePreviewWasAndIsRepaintsWhileDrawingOut)
{
    // A rectangle being drawn out: each move repaints where its preview
    // was and where it is now, not the whole client area.
    doc.m_nWidth = 850;
    doc.m_nHeight = 1100;
    Make(1.0f);
    doc.m_nTool = kindRectangle;
    PaintedRegions painted;
    view->viewport()->installEventFilter(&painted);
    const PageMapping m = view->GetMapping();
    const QPoint start = m.LPtoDP(QPoint(200, 200));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(view->viewport(), start + QPoint(40, 30));
    Settle();
    painted.region = QRegion();
    QTest::mouseMove(view->viewport(), start + QPoint(60, 50));
    Settle();
    ASSERT_FALSE(painted.region.isEmpty());
    const QRect bounds = painted.region.boundingRect();
    EXPECT_TRUE(bounds.contains(QRect(start, start + QPoint(60, 50))));
    EXPECT_LT(bounds.width(), 120);
    EXPECT_LT(bounds.height(), 120);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 50));
    view->viewport()->removeEventFilter(&painted);
}
