// Pictures, background pictures and background colours: create values and
// the fit to the page, the key colour, copies that own their pixels, the
// pixel record, drawing (always smoothed, turned, shadow, frame, cells), the
// edit backup, the pixel operations and the quarter turn.

#include "elements/BackgroundElements.h"
#include "elements/CElement.h"
#include "elements/CQdImage.h"
#include "elements/PictureRecord.h"
#include "platform/Archive.h"
#include "ElementTestSupport.h"

#include <QImage>
#include <QTransform>
#include <QPainter>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A picture whose left half is one colour and right half another.
QImage Halves(int w, int h, QRgb left, QRgb right)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? left : right);
    return image;
}

// Picture pixels (smoothed drawing, premultiplied copies) get a little more
// slack than the shapes' exact colours.
constexpr int kPictureTolerance = 3;

// A picture of solid colour on the page at (100, 100, 200, 200).
std::unique_ptr<CQdImage> SquarePicture(QRgb colour = kRed)
{
    auto picture = std::make_unique<CQdImage>(QPoint(100, 100), QPoint(0, 0), Filled(4, 4, colour), 850, 1100, 1);
    picture->m_rect = ElementRect(100, 100, 200, 200);
    return picture;
}

// Shapes draw unsmoothed in these tests unless a test says otherwise:
// pictures must not care.
class PictureDrawing : public UnsmoothedDrawing {};

} // namespace

// --- making a picture -------------------------------------------------------------

TEST(PictureElements, CreateFitsThePageAndSetsTheCreateValues)
{
    struct Case {
        int w, h, maxW, maxH;
        ElementRect expected;
    };
    const Case cases[] = {
        {1000, 500, 850, 1100, ElementRect(60, 70, 860, 470)},    // one pass: 800 x 400
        {1200, 900, 850, 1100, ElementRect(60, 70, 828, 646)},    // two passes: 768 x 576
        {300, 200, 850, 1100, ElementRect(60, 70, 360, 270)},     // fits as it is
        {840, 1090, 850, 1100, ElementRect(60, 70, 900, 1160)},   // exactly at the limits
        {50, 50, 5, 5, ElementRect(60, 70, 60, 70)},              // tiny maxima: ends at nothing
        {50, 50, -100, 0, ElementRect(60, 70, 60, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " within " << c.maxW << " x " << c.maxH);
        for (int key : {1, 0}) {
            CQdImage picture(QPoint(60, 70), QPoint(5, 5), Filled(c.w, c.h, 0xFF202020), c.maxW, c.maxH, key);
            EXPECT_EQ(picture.m_rect, c.expected);
            EXPECT_EQ(picture.m_nKind, kindPicture);
            // The pixel size is the picture's, whichever way it came in.
            EXPECT_EQ(picture.m_nWidth, c.w);
            EXPECT_EQ(picture.m_nHeight, c.h);
            EXPECT_EQ(picture.m_pImage.format(), QImage::Format_ARGB32);
            EXPECT_EQ(picture.m_nLineWidth, 0);
            EXPECT_EQ(picture.m_nDashStyle, 0);
            EXPECT_EQ(picture.m_nAngle, 0);
            EXPECT_EQ(picture.m_clrLine, kBlack);
            EXPECT_EQ(picture.m_bBackup, 0);
            EXPECT_EQ(picture.m_bTransparent, 0);
        }
    }

    // The reading factory's object: nothing at all.
    std::unique_ptr<CObject> blank(CRuntimeClass::FromName("CQdImage")->CreateObject());
    auto* pBlank = dynamic_cast<CQdImage*>(blank.get());
    ASSERT_NE(pBlank, nullptr);
    EXPECT_EQ(pBlank->m_rect, ElementRect());
    EXPECT_EQ(pBlank->m_nWidth, 0);
    EXPECT_EQ(pBlank->m_nHeight, 0);
    EXPECT_EQ(pBlank->m_bBackup, 0);
    EXPECT_EQ(pBlank->m_bTransparent, 0);
    EXPECT_TRUE(pBlank->m_pImage.isNull());
    EXPECT_TRUE(pBlank->m_pBackup.isNull());
}

TEST(PictureElements, KeyColourBecomesTransparentWhite)
{
    struct Case {
        const char* name;
        QRgb source;
        QRgb expected;
        int transparent;
    };
    const Case cases[] = {
        {"key colour", 0xFFFDFEFF, 0x00FFFFFF, 0},
        {"key colour half transparent (alpha not compared)", 0x80FDFEFF, 0x00FFFFFF, 0},
        {"one step from the key", 0xFFFDFEFE, 0xFFFDFEFE, 0},
        {"the key's bytes the other way round", 0xFFFFFEFD, 0xFFFFFEFD, 0},
        {"half transparent", 0x80102030, 0x80102030, 0},
        {"fully transparent in the source", 0x00102030, 0x00102030, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage source(2, 1, QImage::Format_ARGB32);
        source.setPixel(0, 0, c.source);
        source.setPixel(1, 0, kBlue);
        CQdImage picture(QPoint(0, 0), QPoint(0, 0), source, 850, 1100, 1);
        EXPECT_EQ(picture.m_pImage.pixel(0, 0), c.expected);
        EXPECT_EQ(picture.m_pImage.pixel(1, 0), kBlue);
        EXPECT_EQ(picture.m_bTransparent, c.transparent);
        // The source stays the caller's, unchanged.
        EXPECT_EQ(source.pixel(0, 0), c.source);
    }

    // Without the switch the picture is taken as it is.
    QImage keyed = Filled(1, 1, 0xFFFDFEFF);
    CQdImage taken(QPoint(0, 0), QPoint(0, 0), keyed, 850, 1100, 0);
    EXPECT_EQ(taken.m_pImage.pixel(0, 0), 0xFFFDFEFFu);

    // Other formats are read as ARGB: an opaque RGB picture and a
    // premultiplied one whose pixels come out unpremultiplied.
    QImage rgb(1, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, 0xFFFDFEFF);
    CQdImage fromRgb(QPoint(0, 0), QPoint(0, 0), rgb, 850, 1100, 1);
    EXPECT_EQ(fromRgb.m_pImage.pixel(0, 0), 0x00FFFFFFu);
    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(QColor::fromRgba(0x80FF0000));
    CQdImage fromPremultiplied(QPoint(0, 0), QPoint(0, 0), premultiplied, 850, 1100, 1);
    EXPECT_TRUE(Near(fromPremultiplied.m_pImage.pixel(0, 0), 0x80FF0000, kPictureTolerance));
}

// A picture wider than a record can hold would save into a file that could
// not be opened again: it comes in scaled down to what a record holds.
TEST(PictureElements, PicturesLargerThanARecordAreScaledToFit)
{
    const QImage wide = Filled(40000, 2, kGreen);
    CQdImage picture(QPoint(0, 0), QPoint(0, 0), wide, 850, 1100, 1);
    EXPECT_EQ(picture.m_nWidth, 32768);
    EXPECT_EQ(picture.m_nHeight, 1);
    EXPECT_EQ(picture.m_pImage.size(), QSize(32768, 1));
    EXPECT_TRUE(Near(picture.m_pImage.pixel(20000, 0), kGreen, kPictureTolerance));

    CBkgImage background(wide, 850, 1100);
    EXPECT_EQ(background.m_pImage.size(), QSize(32768, 1));

    for (CElement* e : {static_cast<CElement*>(&picture), static_cast<CElement*>(&background)}) {
        std::unique_ptr<CElement> back = RoundTrip(*e);
        ASSERT_NE(back, nullptr);
    }
    EXPECT_TRUE(PictureRecord::FitsRecord(QSize(32768, 8192)));
    EXPECT_FALSE(PictureRecord::FitsRecord(QSize(32769, 1)));
    EXPECT_FALSE(PictureRecord::FitsRecord(QSize(32768, 8193)));
}

// --- copies -----------------------------------------------------------------------

TEST(PictureElements, CopiesKeepTheFieldsAndOwnTheirPixels)
{
    auto picture = SquarePicture(kGreen);
    picture->m_nPage = 2;
    picture->m_bLocked = 1;
    picture->m_nAngle = 30;
    picture->m_nOpacity = 90;
    picture->m_bShadow = 1;
    picture->m_nLineWidth = 3;
    picture->m_bTransparent = 1;
    picture->EditBackup(1);

    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "DeepClone" : "Clone");
        std::unique_ptr<CQdImage> copy(deep ? picture->DeepClone()
                                            : dynamic_cast<CQdImage*>(picture->Clone()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Record(*copy), Record(*picture));
        EXPECT_EQ(copy->m_nKind, kindPicture);
        EXPECT_EQ(copy->m_bLocked, 0);
        EXPECT_EQ(copy->m_nWidth, 4);
        EXPECT_EQ(copy->m_nHeight, 4);
        // The backup and the transparency flag stay behind.
        EXPECT_EQ(copy->m_bBackup, 0);
        EXPECT_TRUE(copy->m_pBackup.isNull());
        EXPECT_EQ(copy->m_bTransparent, 0);

        // Writing to either side leaves the other as it was.
        copy->m_nOpacity = 10;
        copy->ApplyOpacity();
        EXPECT_EQ(picture->m_pImage.pixel(1, 1), kGreen);
        picture->m_pImage.setPixel(2, 2, kRed);
        EXPECT_EQ(qRgb(qRed(copy->m_pImage.pixel(2, 2)), qGreen(copy->m_pImage.pixel(2, 2)),
                       qBlue(copy->m_pImage.pixel(2, 2))), kGreen);
        picture->m_pImage.setPixel(2, 2, kGreen);
    }

    // Deleting the copied element leaves the copy's pixels intact.
    std::unique_ptr<CElement> copy(picture->Clone());
    picture.reset();
    EXPECT_EQ(static_cast<CQdImage*>(copy.get())->m_pImage.pixel(3, 3), kGreen);

    CBkgImage background(Filled(3, 2, kBlue), 850, 1100);
    background.m_nPage = 4;
    std::unique_ptr<CElement> backgroundCopy(background.Clone());
    auto* pBackground = dynamic_cast<CBkgImage*>(backgroundCopy.get());
    ASSERT_NE(pBackground, nullptr);
    EXPECT_EQ(Record(*pBackground), Record(background));
    pBackground->m_pImage.setPixel(0, 0, kRed);
    EXPECT_EQ(background.m_pImage.pixel(0, 0), kBlue);

    CBkColor colour(0xFF445566, 850, 1100);
    colour.m_nPage = 3;
    colour.m_nOpacity = 20;
    std::unique_ptr<CElement> colourCopy(colour.Clone());
    ASSERT_NE(dynamic_cast<CBkColor*>(colourCopy.get()), nullptr);
    EXPECT_EQ(colourCopy->m_nKind, kindBkColor);
    EXPECT_EQ(colourCopy->m_clrFill, 0xFF445566u);
    EXPECT_EQ(colourCopy->m_rect, ElementRect(0, 0, 850, 1100));
    EXPECT_EQ(Record(*colourCopy), Record(colour));
}

// --- records ----------------------------------------------------------------------

TEST(PictureElements, PixelTailIsAlphaRedGreenBlueRowsFromTheTop)
{
    // The tail expected for a 2 x 2 picture: the top row, then the next.
    const QByteArray pixels = QByteArray::fromHex("FFFF0000" "80102030"
                                                  "00000000" "FF0000FF");
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFFFF0000);   // opaque red: FF FF 00 00
    image.setPixel(1, 0, 0x80102030);   // half transparent, not premultiplied
    image.setPixel(0, 1, 0x00000000);
    image.setPixel(1, 1, 0xFF0000FF);

    CQdImage picture(QPoint(50, 50), QPoint(0, 0), image, 850, 1100, 0);
    CBkgImage background(image, 850, 1100);
    for (CElement* e : {static_cast<CElement*>(&picture), static_cast<CElement*>(&background)}) {
        SCOPED_TRACE(e->GetRuntimeClass()->m_lpszClassName);
        CElement base;
        CopyElementBase(&base, e);
        const QByteArray record = Record(*e);
        const QByteArray head = Record(base);
        ASSERT_EQ(record.size(), head.size() + 8 + 16);
        EXPECT_EQ(record.left(head.size()), head);
        EXPECT_EQ(qFromLittleEndian<quint32>(record.constData() + head.size()), 2u);
        EXPECT_EQ(qFromLittleEndian<quint32>(record.constData() + head.size() + 4), 2u);
        EXPECT_EQ(record.mid(head.size() + 8), pixels);

        std::unique_ptr<CElement> back = RoundTrip(*e);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Record(*back), record);
    }

    std::unique_ptr<CElement> back = RoundTrip(picture);
    auto* pBack = dynamic_cast<CQdImage*>(back.get());
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->m_nWidth, 2);
    EXPECT_EQ(pBack->m_nHeight, 2);
    EXPECT_EQ(pBack->m_pImage.format(), QImage::Format_ARGB32);
    EXPECT_EQ(pBack->m_pImage.pixel(1, 0), 0x80102030u);
    EXPECT_EQ(pBack->m_bTransparent, 1);   // one pixel of alpha 0

    // A picture with no pixels writes 0 by 0 and reads back empty; a record
    // read over an element clears its old transparency flag.
    CQdImage empty;
    const QByteArray emptyRecord = Record(empty);
    EXPECT_EQ(emptyRecord.right(8), QByteArray(8, '\0'));
    CArchive in(emptyRecord);
    pBack->Serialize(in);
    EXPECT_TRUE(pBack->m_pImage.isNull());
    EXPECT_EQ(pBack->m_nWidth, 0);
    EXPECT_EQ(pBack->m_bTransparent, 0);

    // The background colour has no tail.
    CBkColor colour(0xFF112233, 850, 1100);
    CElement base;
    CopyElementBase(&base, &colour);
    EXPECT_EQ(Record(colour), Record(base));
}

TEST(PictureElements, DamagedPixelTailsAreRefused)
{
    CQdImage picture(QPoint(0, 0), QPoint(0, 0), Filled(3, 2, kRed), 850, 1100, 0);
    const QByteArray record = Record(picture);
    const QByteArray head = record.left(record.size() - 8 - 24);
    auto tail = [](quint32 w, quint32 h) {
        QByteArray b(8, '\0');
        qToLittleEndian(w, b.data());
        qToLittleEndian(h, b.data() + 4);
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        CArchiveException::Cause cause;
    };
    const Case cases[] = {
        {"pixels cut short", record.left(record.size() - 1), CArchiveException::endOfFile},
        {"size cut short", record.left(record.size() - 24 - 2), CArchiveException::endOfFile},
        {"side too long", head + tail(32769, 1) + QByteArray(32769 * 4, '\0'), CArchiveException::generic},
        {"too many pixels", head + tail(32768, 8193), CArchiveException::generic},
        {"size beyond the data", head + tail(1000, 1000) + QByteArray(64, '\0'), CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.bytes);
        CQdImage back;
        try {
            back.Serialize(in);
            ADD_FAILURE() << "accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

// --- drawing ----------------------------------------------------------------------

TEST_F(PictureDrawing, PictureFillsItsRectangleWithTransparencyAndFillStyleOne)
{
    QImage source = Filled(4, 4, kRed);
    source.setPixel(0, 0, 0xFFFDFEFF);   // key colour: the page shows through
    CQdImage picture(QPoint(100, 100), QPoint(0, 0), source, 850, 1100, 1);
    picture.m_rect = ElementRect(100, 100, 200, 200);
    picture.m_nFillPattern = 12;
    picture.m_nOpacity = 128;
    picture.m_clrFill2 = 0xFF0000FF;

    const QImage image = Render(picture);
    EXPECT_EQ(image.pixel(150, 150), kRed);
    EXPECT_EQ(image.pixel(101, 199), kRed);
    EXPECT_EQ(image.pixel(110, 110), kWhite);   // the transparent corner pixel
    EXPECT_EQ(image.pixel(99, 150), kWhite);    // no frame at line width 0
    EXPECT_EQ(image.pixel(200, 150), kWhite);
    EXPECT_EQ(image.pixel(150, 200), kWhite);

    // Drawing leaves fill style 1 and the opacity in the colours' alpha; the
    // pixels themselves change only through ApplyOpacity.
    EXPECT_EQ(picture.m_nFillPattern, 1);
    EXPECT_EQ(qAlpha(picture.m_clrLine), 128);
    EXPECT_EQ(qAlpha(picture.m_clrFill), 128);
    EXPECT_EQ(picture.m_clrFill2, 0x800000FFu);
    EXPECT_EQ(picture.m_pImage.pixel(3, 3), kRed);

    picture.ApplyOpacity();
    EXPECT_TRUE(Near(Render(picture).pixel(150, 150), 0xFFFF7F7F, kPictureTolerance));
}

// Pictures ignore the smoothing switch: the stretched pixels are
// interpolated and edges smoothed even with smoothing off.
TEST_F(PictureDrawing, AlwaysDrawnSmoothed)
{
    CQdImage picture(QPoint(0, 0), QPoint(0, 0), Halves(2, 1, kRed, kBlue), 850, 1100, 1);
    picture.m_rect = ElementRect(50, 100, 250, 110);
    bool smoothAfter = false;
    const QImage image = Render(picture, [&](QPainter& p) {
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
        picture.Draw(p);
        smoothAfter = p.testRenderHint(QPainter::Antialiasing);
    });
    EXPECT_TRUE(smoothAfter);
    EXPECT_TRUE(Near(image.pixel(55, 105), kRed, 40));
    EXPECT_TRUE(Near(image.pixel(245, 105), kBlue, 40));
    // Halfway the two pixels blend.
    const QRgb middle = image.pixel(150, 105);
    EXPECT_GT(qRed(middle), 60);
    EXPECT_GT(qBlue(middle), 60);
}

TEST_F(PictureDrawing, FrameIsOneUnitWiderThanTheLineWidth)
{
    struct Case {
        int width;
        int firstFramed;   // the leftmost column of frame ink left of x = 100
    };
    const Case cases[] = {{0, -1}, {1, 99}, {3, 98}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto picture = SquarePicture(kRed);
        picture->m_nLineWidth = c.width;
        picture->m_clrLine = kBlue;
        const QImage image = Render(*picture);
        // The pixels cover the inner half of the pen.
        EXPECT_EQ(image.pixel(100, 150), kRed);
        if (c.firstFramed < 0) {
            EXPECT_EQ(image.pixel(99, 150), kWhite);
        } else {
            EXPECT_TRUE(Near(image.pixel(c.firstFramed, 150), kBlue, kPictureTolerance)) << c.firstFramed;
            EXPECT_EQ(image.pixel(c.firstFramed - 1, 150), kWhite);
            EXPECT_TRUE(Near(image.pixel(150, 200 + (99 - c.firstFramed)), kBlue, kPictureTolerance));
        }
    }
}

// The shadow is the whole rectangle, whatever the fill style, unless the
// no-fill flag is set; it turns with the picture.
TEST_F(PictureDrawing, ShadowAndTurn)
{
    struct Case {
        const char* name;
        int angle, fillStyle, noFill;
        QPoint shadowAt;   // a point covered only by the shadow, or none
    };
    const Case cases[] = {
        {"plain", 0, 1, 0, QPoint(250, 250)},
        {"fill style 0 still casts", 0, 0, 0, QPoint(250, 250)},
        {"no-fill flag casts none", 0, 1, 1, QPoint()},
        {"turned 90: shadow upper right", 90, 1, 0, QPoint(250, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = SquarePicture(kRed);
        picture->m_nAngle = c.angle;
        picture->m_nFillPattern = c.fillStyle;
        picture->m_bNoFill = c.noFill;
        picture->m_bShadow = 1;
        picture->m_nShadowDX = 80;
        picture->m_nShadowDY = 80;
        picture->m_clrShadow = 0x00FF0000;   // RGB value: blue
        const QImage image = Render(*picture);
        EXPECT_EQ(image.pixel(150, 150), kRed);
        if (c.shadowAt.isNull()) {
            EXPECT_EQ(image.pixel(250, 250), kWhite);
            EXPECT_EQ(image.pixel(250, 50), kWhite);
        } else {
            EXPECT_EQ(image.pixel(c.shadowAt), kBlue);
        }
    }

    // A quarter turn counter-clockwise on the page: the right half goes up.
    CQdImage picture(QPoint(0, 0), QPoint(0, 0), Halves(20, 10, kRed, kBlue), 850, 1100, 1);
    picture.m_rect = ElementRect(100, 100, 200, 150);
    picture.m_nAngle = 90;
    const QImage image = Render(picture);
    EXPECT_EQ(image.pixel(150, 85), kBlue);
    EXPECT_EQ(image.pixel(150, 165), kRed);
    EXPECT_EQ(image.pixel(110, 125), kWhite);   // outside the turned rectangle
}

TEST_F(PictureDrawing, PlacedInTheLabelCell)
{
    auto picture = SquarePicture(kRed);
    picture->m_rect = ElementRect(10, 20, 30, 40);
    auto background = std::make_unique<CBkgImage>(Filled(2, 2, kBlue), 40, 30);
    auto colour = std::make_unique<CBkColor>(kGreen, 40, 30);
    // Column 2 of 100-wide cells with a 0.1-inch gap and a 0.2-inch margin:
    // x shift 130; row 3 of 50-high cells, no gap, 0.05-inch margin: y shift 105.
    auto draw = [](CElement& e) {
        return Render(e, [&e](QPainter& p) { e.DrawAt(p, 2, 3, 0.2f, 0.05f, 0.0f, 0.1f, 100, 50); });
    };
    const QImage pictureImage = draw(*picture);
    EXPECT_EQ(pictureImage.pixel(141, 126), kRed);
    EXPECT_EQ(pictureImage.pixel(139, 126), kWhite);
    EXPECT_EQ(pictureImage.pixel(160, 145), kWhite);

    // The backgrounds add the page corner themselves: (130 + 50, 105 + 50).
    for (CElement* e : {static_cast<CElement*>(background.get()), static_cast<CElement*>(colour.get())}) {
        const QRgb ink = e == background.get() ? kBlue : kGreen;
        const QImage image = draw(*e);
        EXPECT_EQ(image.pixel(181, 156), ink);
        EXPECT_EQ(image.pixel(219, 184), ink);
        EXPECT_EQ(image.pixel(179, 170), kWhite);
        EXPECT_EQ(image.pixel(221, 170), kWhite);
        EXPECT_EQ(image.pixel(200, 186), kWhite);
    }

    // Picture exports move the page corner to (0, 0).
    const QImage exported = Render(*colour, [&](QPainter& p) {
        colour->DrawAt(p, 1, 1, -0.5f, -0.5f, 0.0f, 0.0f, 0, 0);
    });
    EXPECT_EQ(exported.pixel(0, 0), kGreen);
    EXPECT_EQ(exported.pixel(40, 0), kWhite);
}

// Backgrounds cover the page from its corner, stretched, and take no turn,
// shadow, frame or opacity.
TEST_F(PictureDrawing, BackgroundsCoverThePageAsStored)
{
    CBkgImage background(Halves(2, 1, kRed, kBlue), 200, 100);
    CBkColor colour(kGreen, 200, 100);
    for (CElement* e : {static_cast<CElement*>(&background), static_cast<CElement*>(&colour)}) {
        SCOPED_TRACE(e->GetRuntimeClass()->m_lpszClassName);
        e->m_nAngle = 90;
        e->m_bShadow = 1;
        e->m_nShadowDX = 30;
        e->m_nShadowDY = 30;
        e->m_nLineWidth = 5;
        e->m_nOpacity = 10;
        bool smoothAfter = true;
        const QImage image = Render(*e, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, false);
            e->Draw(p);
            smoothAfter = p.testRenderHint(QPainter::Antialiasing);
        });
        EXPECT_FALSE(smoothAfter);
        const bool isColour = e == &colour;
        EXPECT_EQ(image.pixel(51, 51), isColour ? kGreen : kRed);
        EXPECT_EQ(image.pixel(248, 148), isColour ? kGreen : kBlue);
        EXPECT_EQ(image.pixel(49, 100), kWhite);
        EXPECT_EQ(image.pixel(150, 49), kWhite);
        EXPECT_EQ(image.pixel(260, 160), kWhite);   // no shadow
        EXPECT_EQ(image.pixel(251, 100), kWhite);   // no frame, no turn
    }
    // The colour is drawn as stored: its alpha, not the opacity.
    EXPECT_EQ(colour.m_clrFill, kGreen);
    colour.m_clrFill = 0x8000FF00;
    EXPECT_TRUE(Near(Render(colour).pixel(100, 100), 0xFF7FFF7F, kPictureTolerance));
}

// --- edit backup and pixel operations -------------------------------------------

TEST(PictureElements, EditBackupKeepsAndRestoresTheCopy)
{
    auto picture = SquarePicture(kGreen);

    // Restoring a backup that does not exist leaves the picture unchanged.
    picture->m_pImage.setPixel(1, 1, kRed);
    for (int mode : {0, -1, 7}) {
        picture->EditBackup(mode);
        EXPECT_EQ(picture->m_bBackup, 0);
        EXPECT_EQ(picture->m_pImage.pixel(1, 1), kRed);
    }
    picture->m_pImage.setPixel(1, 1, kGreen);

    picture->EditBackup(1);
    EXPECT_EQ(picture->m_bBackup, 1);
    ASSERT_EQ(picture->m_pBackup.size(), QSize(4, 4));
    EXPECT_EQ(picture->m_pBackup.format(), QImage::Format_ARGB32);

    // Previews change the picture, not the backup; -1 changes nothing.
    picture->m_nOpacity = 100;
    picture->ApplyOpacity();
    picture->EditBackup(-1);
    EXPECT_EQ(picture->m_bBackup, 1);
    EXPECT_EQ(qAlpha(picture->m_pImage.pixel(0, 0)), 100);
    EXPECT_EQ(picture->m_pBackup.pixel(0, 0), kGreen);

    picture->EditBackup(0);
    EXPECT_EQ(picture->m_bBackup, 0);
    EXPECT_TRUE(picture->m_pBackup.isNull());
    EXPECT_EQ(picture->m_pImage.pixel(0, 0), kGreen);

    // A picture turned while the copy was held gets the copy back whole,
    // its rectangle turned back with it, so it is drawn as before: red left
    // half, blue right half, over the whole of its first rectangle.
    for (int turns : {1, 3}) {
        SCOPED_TRACE(turns);
        CQdImage wide(QPoint(0, 0), QPoint(0, 0), Halves(6, 2, kRed, kBlue), 850, 1100, 1);
        wide.m_rect = ElementRect(60, 100, 240, 160);
        const ElementRect first = wide.m_rect;
        wide.EditBackup(1);
        for (int i = 0; i < turns; ++i)
            wide.TurnQuarter(true);
        ASSERT_NE(wide.m_rect, first);
        wide.EditBackup(0);
        EXPECT_EQ(wide.m_pImage.size(), QSize(6, 2));
        EXPECT_EQ(wide.m_nWidth, 6);
        EXPECT_EQ(wide.m_nHeight, 2);
        EXPECT_EQ(wide.m_pImage.pixel(5, 1), kBlue);
        EXPECT_EQ(wide.m_rect, first);
        const QImage drawn = Render(wide);
        EXPECT_TRUE(Near(drawn.pixel(70, 130), kRed));
        EXPECT_TRUE(Near(drawn.pixel(230, 130), kBlue));
        EXPECT_EQ(drawn.pixel(150, 180), kWhite);   // nothing below the first rectangle
    }

    // A square picture turned while the copy was held: the copy's pixels.
    auto square = SquarePicture(kGreen);
    square->m_pImage.setPixel(0, 0, kRed);
    square->EditBackup(1);
    square->TurnQuarter(true);
    ASSERT_NE(square->m_pImage.pixel(0, 0), kRed);
    square->EditBackup(0);
    EXPECT_EQ(square->m_pImage.pixel(0, 0), kRed);
}

TEST(PictureElements, PixelOperations)
{
    const QRgb pixels[] = {0x00123456, 0x01123456, 0x80FF0000, 0xFF00007B, 0x4000007B, 0xFF01007B, 0xFF00007A};
    struct Case {
        const char* name;
        int opacity;
        std::function<void(CQdImage&)> op;
        QRgb expected[7];
    };
    const Case cases[] = {
        {"ApplyOpacity 128", 128, [](CQdImage& p) { p.ApplyOpacity(); },
         {0x00123456, 0x80123456, 0x80FF0000, 0x8000007B, 0x8000007B, 0x8001007B, 0x8000007A}},
        {"ResetAlpha at full opacity", 255, [](CQdImage& p) { p.ResetAlpha(); },
         {0x00123456, 0x01123456, 0x80FF0000, 0xFF00007B, 0x4000007B, 0xFF01007B, 0xFF00007A}},
        {"ResetAlpha below full opacity", 254, [](CQdImage& p) { p.ResetAlpha(); },
         {0x00123456, 0xFF123456, 0xFFFF0000, 0xFF00007B, 0xFF00007B, 0xFF01007B, 0xFF00007A}},
        {"RestoreTransparency", 255, [](CQdImage& p) { p.RestoreTransparency(); },
         {0x00123456, 0x01123456, 0x80FF0000, 0x0000007B, 0x0000007B, 0xFF01007B, 0xFF00007A}},
    };
    QImage source(7, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 7; ++x)
        source.setPixel(x, 0, pixels[x]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQdImage picture(QPoint(0, 0), QPoint(0, 0), source, 850, 1100, 0);
        std::unique_ptr<CElement> copy(picture.Clone());
        picture.m_nOpacity = quint8(c.opacity);
        c.op(picture);
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(picture.m_pImage.pixel(x, 0), c.expected[x]) << x;
        // The copy that shared the pixels keeps them.
        EXPECT_EQ(static_cast<CQdImage*>(copy.get())->m_pImage.pixel(2, 0), 0x80FF0000u);
    }

    // The operations keep to the pixel size and to the picture.
    CQdImage picture(QPoint(0, 0), QPoint(0, 0), Filled(4, 4, kRed), 850, 1100, 0);
    picture.m_nOpacity = 50;
    picture.m_nWidth = 2;
    picture.m_nHeight = 1;
    picture.ApplyOpacity();
    EXPECT_EQ(qAlpha(picture.m_pImage.pixel(1, 0)), 50);
    EXPECT_EQ(qAlpha(picture.m_pImage.pixel(2, 0)), 255);
    EXPECT_EQ(qAlpha(picture.m_pImage.pixel(0, 1)), 255);
    picture.m_nWidth = 1000;   // larger than the picture: no overrun
    picture.m_nHeight = 1000;
    picture.ApplyOpacity();
    EXPECT_EQ(qAlpha(picture.m_pImage.pixel(3, 3)), 50);

    // CopyPixels: the pixel-size rectangle, a larger source cropped, a
    // smaller one copied as far as it goes.
    picture.m_nWidth = 4;
    picture.m_nHeight = 4;
    QImage target = Filled(4, 4, kWhite);
    picture.CopyPixels(target, Filled(9, 9, kBlue));
    EXPECT_EQ(target.pixel(3, 3), kBlue);
    target.fill(kWhite);
    picture.CopyPixels(target, Filled(2, 3, kGreen));
    EXPECT_EQ(target.pixel(1, 2), kGreen);
    EXPECT_EQ(target.pixel(2, 2), kWhite);
    EXPECT_EQ(target.pixel(1, 3), kWhite);
    QImage small = Filled(1, 1, kWhite);
    picture.CopyPixels(small, Filled(4, 4, kBlue));
    EXPECT_EQ(small.pixel(0, 0), kBlue);
    QImage none;
    picture.CopyPixels(none, Filled(4, 4, kBlue));
    EXPECT_TRUE(none.isNull());
}

// --- quarter turns ----------------------------------------------------------------

TEST_F(PictureDrawing, QuarterTurnTurnsTheRectangleSoThePictureIsNotSquashed)
{
    QImage source = Halves(300, 100, kRed, kBlue);
    source.setPixel(0, 0, kGreen);
    CQdImage picture(QPoint(0, 0), QPoint(0, 0), source, 850, 1100, 1);
    picture.m_rect = ElementRect(50, 100, 350, 200);

    picture.TurnQuarter(true);
    EXPECT_EQ(picture.m_nWidth, 100);
    EXPECT_EQ(picture.m_nHeight, 300);
    EXPECT_EQ(picture.m_pImage.size(), QSize(100, 300));
    EXPECT_EQ(picture.m_pImage.format(), QImage::Format_ARGB32);
    EXPECT_EQ(picture.m_pImage.pixel(99, 0), kGreen);   // top-left went to the top right
    EXPECT_EQ(picture.m_rect, ElementRect(150, 0, 250, 300));   // same centre (200, 150)

    // Drawn into the turned rectangle: red on top, blue below, not squashed.
    const QImage image = Render(picture);
    EXPECT_EQ(image.pixel(200, 50), kRed);
    EXPECT_EQ(image.pixel(200, 250), kBlue);
    EXPECT_EQ(image.pixel(100, 150), kWhite);

    picture.TurnQuarter(false);
    EXPECT_EQ(picture.m_rect, ElementRect(50, 100, 350, 200));
    EXPECT_EQ(picture.m_pImage.pixel(0, 0), kGreen);
    EXPECT_EQ(picture.m_nWidth, 300);

    // Odd differences: a turn and a turn back, or four turns one way, give
    // the rectangle back exactly.
    picture.m_rect = ElementRect(11, 20, 144, 58);
    picture.TurnQuarter(false);
    EXPECT_EQ(picture.m_rect, ElementRect(58, -27, 96, 106));
    picture.TurnQuarter(true);
    EXPECT_EQ(picture.m_rect, ElementRect(11, 20, 144, 58));
    for (int i = 0; i < 4; ++i)
        picture.TurnQuarter(true);
    EXPECT_EQ(picture.m_rect, ElementRect(11, 20, 144, 58));
    EXPECT_EQ(picture.m_pImage.pixel(0, 0), kGreen);

    // A picture with no pixels turns its rectangle only.
    CQdImage empty;
    empty.m_rect = ElementRect(0, 0, 10, 4);
    empty.TurnQuarter(true);
    EXPECT_EQ(empty.m_rect, ElementRect(3, -3, 7, 7));
}

TEST_F(PictureDrawing, QuarterTurnMovesEveryPixelAsATurnedImageDoes)
{
    // Thin, square and uneven pictures, in other formats too, against the
    // turn of the image itself.
    const QSize sizes[] = {{1, 1}, {1, 7}, {7, 1}, {33, 65}, {70, 31}, {64, 64}, {301, 97}};
    for (const QSize& size : sizes)
        for (bool clockwise : {true, false})
            for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
                QImage source(size, QImage::Format_ARGB32);
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        source.setPixel(x, y, qRgba(x & 0xFF, y & 0xFF, (x * y) & 0xFF, 10 + (x + y) % 240));
                source = source.convertToFormat(format);
                CQdImage picture(QPoint(0, 0), QPoint(0, 0), source, 850, 1100, 0);
                picture.TurnQuarter(clockwise);
                QTransform turn;
                turn.rotate(clockwise ? 90 : 270);
                const QImage expected = source.convertToFormat(QImage::Format_ARGB32).transformed(turn);
                EXPECT_TRUE(picture.m_pImage == expected)
                    << size.width() << "x" << size.height() << (clockwise ? " clockwise" : " back") << " " << format;
            }
}
