// Pictures in the design view: drawn from their premultiplied form, which
// for an opaque picture is its own pixels (no copy is made) and for any
// other a copy made in bands. Either way the view shows the pixels a
// premultiplied copy made by Qt's own conversion gives, and it shows a
// picture's new pixels as soon as they change, whichever way they change.

#include "TestSupport.h"

#include "app/CLumettoView.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "elements/BackgroundElements.h"
#include "elements/CQdImage.h"
#include "elements/ImageEffectParams.h"
#include "platform/ParallelWork.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A photograph-like picture: smooth colour ramps, each new one a shade
// apart from the last so that no two share pixels.
QImage Photo(int w, int h, int alpha = 255)
{
    static int shade = 0;
    shade = (shade + 37) % 256;
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba((x + shade) & 0xFF, y & 0xFF, (x ^ y) & 0xFF, alpha);
    }
    return image;
}

int CountDifferences(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

struct PictureViewPaint : ::testing::Test {
    ScopedSettingsFolder settings;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;

    void SetUp() override
    {
        doc.m_nWidth = 850;
        doc.m_nHeight = 1100;
    }

    CQdImage* AddPicture(const QImage& pixels, QPoint at = QPoint(60, 80))
    {
        auto* picture = new CQdImage(at, at, pixels, 850, 1100, 0);
        picture->m_nPage = 1;
        doc.m_elements << picture;
        return picture;
    }

    CQdImage* Picture() const
    {
        for (CElement* e : doc.m_elements)
            if (auto* picture = dynamic_cast<CQdImage*>(e))
                return picture;
        return nullptr;
    }

    void Make(float zoom = 1.0f)
    {
        view = std::make_unique<CLumettoView>(&doc);
        view->resize(900, 1000);
        view->show();
        view->SetZoom(zoom);
        ProcessEvents();
    }

    QImage Paint()
    {
        QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view->viewport()->render(&image);
        return image;
    }

    // The client area as drawn through premultiplied copies that Qt's own
    // conversion makes of every picture.
    QImage PaintThroughPlainCopies()
    {
        ScopedPlainPremultipliedCopies plain;
        return Paint();
    }

    void Preview(int code, int value)
    {
        ImageEffectParams params;
        params.nValue1 = value;
        params.nValue2 = value / 2;
        params.nValue3 = -value / 2;
        params.bLeft = params.bTop = params.bRight = params.bBottom = 1;
        params.clrBack = 0xFFFFFF;
        view->HandleViewMessage(WM_APPLY_IMAGE_EFFECT, quintptr(code), reinterpret_cast<qintptr>(&params));
    }
};

} // namespace

TEST_F(PictureViewPaint, PicturesShowThePixelsOfAWholePremultipliedCopy)
{
    // Each case is drawn the usual way first (so what is kept for it is
    // made then), in one piece and in bands, then through Qt's copy.
    struct Case {
        const char* name;
        std::function<void(PictureViewPaint&)> fill;
        float zoom;
        bool scrolled;
    };
    const Case cases[] = {
        {"opaque photo shrunk", [](PictureViewPaint& t) { t.AddPicture(Photo(1200, 900)); }, 1.0f, false},
        {"opaque photo enlarged and scrolled",
         [](PictureViewPaint& t) { t.AddPicture(Photo(300, 200)); }, 1.5f, true},
        {"translucent photo", [](PictureViewPaint& t) {
             CQdImage* p = t.AddPicture(Photo(1200, 900));
             p->m_nOpacity = 140;
             p->ApplyOpacity();
         }, 1.0f, false},
        {"photo with holes of the key colour", [](PictureViewPaint& t) {
             QImage pixels = Photo(640, 480);
             for (int y = 100; y < 300; ++y)
                 for (int x = 50; x < 400; ++x)
                     pixels.setPixel(x, y, 0xFFFDFEFF);
             t.doc.m_elements << new CQdImage(QPoint(60, 80), QPoint(60, 80), pixels, 850, 1100, 1);
             t.doc.m_elements.last()->m_nPage = 1;
         }, 0.5f, false},
        {"every alpha with every value", [](PictureViewPaint& t) {
             QImage pixels(256, 256, QImage::Format_ARGB32);
             for (int a = 0; a < 256; ++a)
                 for (int v = 0; v < 256; ++v)
                     pixels.setPixel(v, a, qRgba(v, 255 - v, (v * 7) & 0xFF, a));
             t.AddPicture(pixels);
         }, 1.0f, false},
        {"turned, with an outline and a shadow", [](PictureViewPaint& t) {
             CQdImage* p = t.AddPicture(Photo(800, 600), QPoint(150, 200));
             p->m_nAngle = 30;
             p->m_nLineWidth = 3;
             p->m_bShadow = 1;
         }, 1.0f, false},
        {"page background picture under an opaque photo", [](PictureViewPaint& t) {
             t.doc.m_elements << new CBkgImage(Photo(1000, 1300), 850, 1100);
             t.doc.m_elements.last()->m_nPage = 1;
             t.AddPicture(Photo(500, 400), QPoint(200, 300));
         }, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        c.fill(*this);
        Make(c.zoom);
        if (c.scrolled) {
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 3);
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 4);
            ProcessEvents();
        }
        QImage whole;
        {
            ScopedParallelWorkers one(1);
            whole = Paint();
        }
        QImage banded;
        {
            ScopedParallelWorkers three(3);
            banded = Paint();
        }
        const QImage reference = PaintThroughPlainCopies();
        EXPECT_EQ(CountDifferences(whole, reference), 0);
        EXPECT_EQ(CountDifferences(banded, reference), 0);
    }
}

TEST_F(PictureViewPaint, NewPixelsShowAtTheNextPaint)
{
    // After each change the view draws the picture's new pixels, never
    // those kept from before: the paint differs from the one before the
    // change and is the paint of a fresh copy of the new pixels.
    AddPicture(Photo(1200, 900));
    doc.m_selection = {Picture()};
    Make();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"preview of an effect", [&] {
             view->HandleViewMessage(WM_IMAGE_BACKUP, 0, 1);
             Preview(kEffectBrightness, 120);
         }},
        {"a second preview", [&] { Preview(kEffectBrightness, -60); }},
        {"a preview cutting torn edges", [&] { Preview(kEffectTornEdges, 15); }},
        {"a preview of an opaque effect after it", [&] { Preview(kEffectContrast, 60); }},
        {"cancelled: the kept copy comes back", [&] { view->HandleViewMessage(WM_IMAGE_BACKUP, 0, 0); }},
        {"an effect applied", [&] { Preview(kEffectInvert, 0); }},
        {"undone", [&] { view->OnEditUndo(); doc.m_selection = {Picture()}; }},
        {"redone", [&] { view->OnEditRedo(); doc.m_selection = {Picture()}; }},
        {"made translucent", [&] {
             Picture()->m_nOpacity = 90;
             Picture()->ApplyOpacity();
         }},
        {"made opaque again", [&] {
             Picture()->ResetAlpha();
             Picture()->m_nOpacity = 255;
         }},
        {"one pixel written", [&] { Picture()->m_pImage.setPixel(600, 450, qRgb(255, 0, 0)); }},
        {"turned a quarter", [&] { Preview(kEffectRotateRight, 0); }},
        {"pixels replaced", [&] { Picture()->ImportBitmap(Photo(900, 1200), CQdImage::kKeyColor); }},
    };
    QImage before = Paint();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_NE(Picture(), nullptr);
        const QImage after = Paint();
        EXPECT_GT(CountDifferences(after, before), 0);
        EXPECT_EQ(CountDifferences(after, PaintThroughPlainCopies()), 0);
        before = after;
    }
}

TEST_F(PictureViewPaint, AnOpaquePictureIsDrawnFromItsOwnPixels)
{
    // A preview step of an effect on an opaque photo is painted without a
    // copy of the picture's pixels (tens of megabytes for a photo, made
    // anew for every step); a translucent picture gets one copy for each
    // change of its pixels, however many bands or paints draw it.
    AddPicture(Photo(1600, 1200));
    doc.m_selection = {Picture()};
    Make();
    ScopedParallelWorkers three(3);
    Paint();
    view->HandleViewMessage(WM_IMAGE_BACKUP, 0, 1);
    const qint64 copies = PremultipliedCopiesMade();
    for (int value : {100, -40, 60}) {
        Preview(kEffectBrightness, value);
        Paint();
    }
    EXPECT_EQ(PremultipliedCopiesMade(), copies);

    view->HandleViewMessage(WM_IMAGE_BACKUP, 0, 0);
    Picture()->m_nOpacity = 140;
    Picture()->ApplyOpacity();
    Paint();
    Paint();
    EXPECT_EQ(PremultipliedCopiesMade(), copies + 1);
}

TEST(PicturePixels, DrawnUnscaledTheyAreQtsPremultipliedPixels)
{
    // Every alpha with every channel value, drawn one to one on a clear
    // raster bitmap, the drawing's own copy and the opaque pixels read as
    // premultiplied give what Qt's conversion gives.
    QImage translucent(256, 256, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v)
            translucent.setPixel(v, a, qRgba(v, 255 - v, (v * 7) & 0xFF, a));
    for (const QImage& pixels : {translucent, Photo(256, 256)}) {
        for (int workers : {1, 3}) {
            ScopedParallelWorkers forced(workers);
            QImage target(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::transparent);
            QPainter g(&target);
            DrawPicturePixels(g, QRectF(target.rect()), pixels);
            g.end();
            EXPECT_EQ(CountDifferences(target, pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied)), 0);
        }
    }
}
