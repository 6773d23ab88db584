// The design view drawn in parts: elements that paint nowhere in the area
// being drawn are skipped, which changes none of its pixels; the page drawn
// in bands on several threads, or a part of it drawn alone, has the pixels
// of the whole page drawn at once; and a drawing drag repaints only where
// its preview was and is.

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
#include "platform/ParallelWork.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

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

    // Above the page of FillPage, rows of rectangles and ellipses in every
    // fill style with every dash style, outlines from none to wide (thin
    // ones under a pixel at small zooms), some turned, translucent or
    // shadowed.
    void AddEveryFillStyle()
    {
        for (int i = 0; i < 2 * kFillStyleCount; ++i) {
            const QPoint a(20 + (i % 10) * 80, 20 + (i / 10) * 110);
            const QPoint b = a + QPoint(70 + i % 7 * 9, 90 + i % 5 * 13);
            CElement* e = i % 2 ? static_cast<CElement*>(new CCircle(a, b)) : new CRectangle(a, b);
            e->m_nPage = 1;
            e->m_nFillPattern = i / 2;
            e->m_nDashStyle = i % 5;
            e->m_nLineWidth = i % 4 == 3 ? 6 : i % 4;
            e->m_nAngle = i % 3 == 0 ? 30 : 0;
            e->m_clrFill = qRgba(i * 3, 200 - i, 100, 255);
            e->m_clrFill2 = qRgba(30, i * 2, 250 - i, 255);
            e->m_clrLine = qRgba(i, 50, 50, 255);
            e->m_nOpacity = i % 4 == 1 ? 150 : 255;
            e->m_bShadow = i % 6 == 0;
            doc.m_elements << e;
        }
    }

    void Make(float zoom)
    {
        view = std::make_unique<CLumettoView>(&doc);
        view->resize(900, 1000);
        view->show();
        view->SetZoom(zoom);
        ProcessEvents();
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

TEST_F(ViewPartialPaint, BandsAndPartsHaveThePixelsOfTheWholePage)
{
    // The reference is the whole client area drawn in one piece. Drawn in
    // bands on several threads it must not change by a single step of a
    // single pixel, and a part drawn alone (as a drag repaints it) must
    // have the very pixels the whole page has there: a hatch keeps its
    // grid, a blend its steps, a dotted line its dots.
    FillPage();
    AddEveryFillStyle();
    const int smoothing = g_bAntialias;
    for (int smoothed : {1, 0}) {
        g_bAntialias = smoothed;
        for (float zoom : {1.0f, 0.5f, 1.5f, 3.0f}) {
            SCOPED_TRACE(QStringLiteral("smoothed %1, zoom %2").arg(smoothed).arg(zoom).toStdString());
            Make(zoom);
            // Scrolled a little at the larger zooms, so that the page frame
            // is cut by the client area's edges.
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 3);
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 4);
            ProcessEvents();
            QImage whole;
            {
                ScopedParallelWorkers one(1);
                whole = Paint();
            }
            for (int workers : {2, 3, 8}) {
                ScopedParallelWorkers forced(workers);
                const QImage banded = Paint();
                ASSERT_TRUE(banded == whole)
                    << workers << " bands: " << Differences(banded, whole).toStdString();
            }
            const QSize size = view->viewport()->size();
            for (int top = 0; top < size.height(); top += 173) {
                for (int left = 0; left < size.width(); left += 211) {
                    const QRect tile = QRect(left + 5, top + 3, 197, 163).intersected(view->viewport()->rect());
                    for (int workers : {1, 3}) {
                        ScopedParallelWorkers forced(workers);
                        const QImage part = Paint(tile).copy(tile);
                        ASSERT_TRUE(part == whole.copy(tile))
                            << "tile at " << tile.x() << ", " << tile.y() << " in " << workers
                            << " bands: " << Differences(part, whole.copy(tile)).toStdString();
                    }
                }
            }
        }
    }
    g_bAntialias = smoothing;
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
    ProcessEvents();
    painted.region = QRegion();
    QTest::mouseMove(view->viewport(), start + QPoint(60, 50));
    ProcessEvents();
    ASSERT_FALSE(painted.region.isEmpty());
    const QRect bounds = painted.region.boundingRect();
    EXPECT_TRUE(bounds.contains(QRect(start, start + QPoint(60, 50))));
    EXPECT_LT(bounds.width(), 120);
    EXPECT_LT(bounds.height(), 120);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 50));
    view->viewport()->removeEventFilter(&painted);
}
