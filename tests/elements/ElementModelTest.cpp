// The element base: defaults, kind codes, the element record in its three
// layouts, the rotated bounding box and hit test, cell placement, copying,
// and the record tails and copies of the element classes.

#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/CElement.h"
#include "elements/CQdImage.h"
#include "elements/PointListShapes.h"
#include "elements/SpecialShapes.h"
#include "elements/TextElements.h"
#include "document/CLumettoDoc.h"
#include "platform/Archive.h"
#include "ElementTestSupport.h"

#include <QtEndian>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Little-endian bytes built by hand.
class Bytes {
public:
    // Integers go through a four-byte buffer in a fixed byte order, so the expected bytes are the
    // same on any host. Returning the object lets calls be chained, and a chain appends from left
    // to right, in the order of the record.
    Bytes& I32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
        return *this;
    }
    // The cast keeps the bit pattern, so a colour with its top bit set is written unchanged.
    Bytes& U32(quint32 v) { return I32(qint32(v)); }
    Bytes& U8(quint8 v)
    {
        m_data.append(char(v));
        return *this;
    }
    // A short ANSI string with its one-byte length.
    Bytes& Str(const QByteArray& ansi)
    {
        // The count takes one byte, so the text must stay below 256 bytes. "Hello" becomes 05
        // followed by its five letters.
        m_data.append(char(ansi.size()));
        m_data.append(ansi);
        return *this;
    }
    // This is a reference into the builder, valid as long as the builder lives. CArchive is given
    // it while the local Bytes object is still in scope.
    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
};

// The values of the common block as a test sets them.
struct CommonValues {
    // Neighbouring values differ, so two fields read in swapped order show up. The colours have
    // three different low bytes, which exposes an exchange of red and blue. Some values further
    // apart repeat, such as width and page, both 3.
    quint32 line = 0x00030201, fill = 0x00060504, fill2 = 0x00090807;
    qint32 dash = 2, left = 11, top = 12, right = 113, bottom = 214, reserved = 7;
    qint32 width = 3, angle = 33, pattern = 27, noFill = 1;
    quint8 opacity = 128;
    qint32 shadow = 1;
    quint32 shadowColor = 0x00102030;
    qint32 shadowAlpha = 77, dx = -4, dy = 5, page = 3;
};

// Builds the common block independently of Serialize, so that writer and reader are checked
// against a second description. With version 200 and flag 2 it has 77 bytes: 13 integers, the
// opacity byte, five shadow integers and the page. Flag 1 adds four bytes, giving 81, and version
// 199 has 60.
void AppendCommon(Bytes& b, const CommonValues& v, int version, int flag)
{
    b.U32(v.line).U32(v.fill).U32(v.fill2).I32(v.dash);
    b.I32(v.left).I32(v.top).I32(v.right).I32(v.bottom);
    b.I32(v.reserved).I32(v.width).I32(v.angle).I32(v.pattern).I32(v.noFill);
    // The version is tested before the flag. Below 200 the extra integer is present whatever the
    // flag says, while from 200 on it depends on flag 1.
    if (version >= 200) {
        b.U8(v.opacity).I32(v.shadow).U32(v.shadowColor).I32(v.shadowAlpha).I32(v.dx).I32(v.dy);
        // The extra integer comes after the shadow values and before the page. A reader that did
        // not skip it would take 0x5EED, that is 24301, as the page, and ExpectCommonPart would
        // fail on m_nPage.
        if (flag == 1)
            b.I32(0x5EED);
    } else {
        b.I32(0x5EED);
    }
    // The page closes the block in all three layouts, so it is the field that reveals a wrong
    // length anywhere before it.
    b.I32(v.page);
}

// Compares just the fields that all three layouts hold. Opacity and shadow are left to the
// callers, because a version 199 record does not carry them and the element keeps its defaults
// there.
void ExpectCommonPart(const CElement& e, const CommonValues& v)
{
    // The record has red in the lowest byte and no alpha, while the element holds opaque ARGB. The
    // line value 0x00030201 therefore has to arrive as 0xFF010203.
    EXPECT_EQ(e.m_clrLine, ColorRefToArgb(v.line));
    EXPECT_EQ(e.m_clrFill, ColorRefToArgb(v.fill));
    EXPECT_EQ(e.m_clrFill2, ColorRefToArgb(v.fill2));
    EXPECT_EQ(e.m_nDashStyle, v.dash);
    EXPECT_EQ(e.m_rect, ElementRect(v.left, v.top, v.right, v.bottom));
    EXPECT_EQ(e.m_nReserved, v.reserved);
    EXPECT_EQ(e.m_nLineWidth, v.width);
    EXPECT_EQ(e.m_nAngle, v.angle);
    EXPECT_EQ(e.m_nFillPattern, v.pattern);
    EXPECT_EQ(e.m_bNoFill, v.noFill);
    EXPECT_EQ(e.m_nPage, v.page);
}

// Fills an element with the same values that AppendCommon writes, so that the element's record and
// the hand-built bytes can be compared. Kind, lock, text fields and line direction are not
// touched.
void SetCommon(CElement& e, const CommonValues& v)
{
    e.m_clrLine = ColorRefToArgb(v.line);
    e.m_clrFill = ColorRefToArgb(v.fill);
    e.m_clrFill2 = ColorRefToArgb(v.fill2);
    e.m_nDashStyle = v.dash;
    e.m_rect = ElementRect(v.left, v.top, v.right, v.bottom);
    e.m_nReserved = v.reserved;
    e.m_nLineWidth = v.width;
    e.m_nAngle = v.angle;
    e.m_nFillPattern = v.pattern;
    e.m_bNoFill = v.noFill;
    e.m_nOpacity = v.opacity;
    e.m_bShadow = v.shadow;
    // The shadow colour is assigned without ColorRefToArgb, unlike the three colours above. The
    // element keeps it in the form of the record, and its alpha is the separate field
    // m_nShadowAlpha.
    e.m_clrShadow = v.shadowColor;
    e.m_nShadowAlpha = v.shadowAlpha;
    e.m_nShadowDX = v.dx;
    e.m_nShadowDY = v.dy;
    e.m_nPage = v.page;
}

// A font that differs from the default text font in height, weight, pitch and face. Escapement and
// orientation also differ from each other, so a record that exchanges the two is noticed.
LogFont SampleFont()
{
    LogFont lf;
    lf.lfHeight = 18;
    lf.lfWidth = 4;
    lf.lfEscapement = 900;
    lf.lfOrientation = 450;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    lf.lfCharSet = 2;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 4;
    lf.lfQuality = 5;
    lf.lfPitchAndFamily = 0x31;
    lf.lfFaceName = QStringLiteral("Liberation Serif");
    return lf;
}

// The text block as the record has it, up to the colour, with or without
// the database field.
void AppendTextHead(Bytes& b, bool withDbField)
{
    // The order is horizontal alignment 2, vertical alignment 0, the text, then the vertical flag
    // 1. The tests that compare with this block set or expect those same values.
    b.I32(2).I32(0).Str("Hello").I32(1);
    if (withDbField)
        b.Str("1-3");
    // The low byte 0x99 is red, so this colour corresponds to 0xFF996633 in the element.
    b.U32(0x00336699);
}

// The fields follow the alphabetical order of their names, from CharSet to Width, not the order in
// which SampleFont sets them. Five are 32-bit integers, eight are single bytes and the face name
// is a counted string, so a field of the wrong width shifts all that follow it.
void AppendFont(Bytes& b, const LogFont& lf)
{
    b.U8(lf.lfCharSet).U8(lf.lfClipPrecision).I32(lf.lfEscapement).Str(lf.lfFaceName.toLatin1());
    b.I32(lf.lfHeight).U8(lf.lfItalic).I32(lf.lfOrientation).U8(lf.lfOutPrecision);
    b.U8(lf.lfPitchAndFamily).U8(lf.lfQuality).U8(lf.lfStrikeOut).U8(lf.lfUnderline);
    b.I32(lf.lfWeight).I32(lf.lfWidth);
}

} // namespace

// --- defaults and registration ---------------------------------------------------

TEST(ElementModel, FreshElementHasTheDefaults)
{
    const CElement e;
    EXPECT_EQ(e.m_nKind, 99);
    EXPECT_EQ(e.m_nPage, 0);
    EXPECT_EQ(e.m_bLocked, 0);
    EXPECT_TRUE(e.m_strText.isEmpty());
    EXPECT_EQ(e.m_nHAlign, 1);
    EXPECT_EQ(e.m_nVAlign, 1);
    EXPECT_EQ(e.m_bVertical, 0);
    // A plain element has no font until one is set, while the text classes get one in their
    // constructors.
    EXPECT_FALSE(e.HasFont());
    EXPECT_EQ(e.m_clrText, 0xFF000000u);
    EXPECT_EQ(e.m_clrLine, 0xFF000000u);
    EXPECT_EQ(e.m_clrFill, 0xFFFFFFFFu);
    EXPECT_EQ(e.m_clrFill2, 0xFF0000FFu);
    EXPECT_EQ(e.m_bShadow, 0);
    // The top byte is zero here, in contrast to the opaque colours above, because the shadow's
    // alpha is held separately in m_nShadowAlpha.
    EXPECT_EQ(e.m_clrShadow, 0x808080u);
    EXPECT_EQ(e.m_nShadowAlpha, 255);
    EXPECT_EQ(e.m_nShadowDX, 8);
    EXPECT_EQ(e.m_nShadowDY, 8);
    EXPECT_EQ(e.m_rect, ElementRect(0, 0, 0, 0));
    EXPECT_EQ(e.m_nReserved, 0);
    EXPECT_EQ(e.m_nLineWidth, 0);
    EXPECT_EQ(e.m_nDashStyle, 0);
    EXPECT_EQ(e.m_nFillPattern, 1);
    EXPECT_EQ(e.m_bNoFill, 0);
    EXPECT_EQ(e.m_nAngle, 0);
    EXPECT_EQ(e.m_nOpacity, 255);
    EXPECT_EQ(e.m_nLineDir, 0);
    EXPECT_TRUE(e.m_strDbField.isEmpty());
}

TEST(ElementModel, EveryClassIsRegisteredByNameWithSchemaZero)
{
    const char* names[] = {"CElement", "CRectangle", "CCircle", "CRhombus", "CTriangle",
                           "CRectRound", "CShapeParallelo", "CShapeArrowL", "CShapeArrowR",
                           "CLine", "CCalloutBL", "CCalloutBR", "CShapeStar", "CShapeExplosion",
                           "CShapeMoon", "CShapeSun", "CClosedCurve", "CFreehandLine", "CText",
                           "CDbText", "CQdImage", "CBkgImage", "CBkColor"};
    // The count and the lookups work together: a class added to the registry but not to this list
    // fails here, and a listed class that is not registered fails in the loop.
    EXPECT_EQ(ElementClasses().size(), int(std::size(names)));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const CRuntimeClass* cls = CRuntimeClass::FromName(name);
        // This must stop the test, since the next lines dereference the class pointer.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->m_wSchema, 0);
        // CreateObject hands over a new object, which the pointer releases at the end of each
        // pass.
        std::unique_ptr<CObject> obj(cls->CreateObject());
        auto* pElement = dynamic_cast<CElement*>(obj.get());
        ASSERT_NE(pElement, nullptr);
        EXPECT_STREQ(pElement->GetRuntimeClass()->m_lpszClassName, name);
        // The factory's object keeps kind 99 until the document derives it.
        EXPECT_EQ(pElement->m_nKind, 99);
        EXPECT_EQ(pElement->m_rect, ElementRect());
    }
}

TEST(ElementModel, CreateConstructorsSetKindAndNormaliseTheCorners)
{
    // The first corner is the lower right one, so a constructor that stored the points as given
    // would produce a rectangle with left 300 and right 100.
    const QPoint a(300, 250), b(100, 50);
    const ElementRect expected(100, 50, 300, 250);
    // The constructors are wrapped in functions because the classes share no common way to be
    // built from two points. The loop takes ownership of what each function returns.
    struct Case {
        std::function<CElement*()> make;
        quint16 kind;
    };
    const Case cases[] = {
        {[&] { return new CLine(a, b); }, 101},          {[&] { return new CRectangle(a, b); }, 102},
        {[&] { return new CCircle(a, b); }, 103},        {[&] { return new CRhombus(a, b); }, 105},
        {[&] { return new CRectRound(a, b); }, 107},     {[&] { return new CTriangle(a, b); }, 108},
        {[&] { return new CFreehandLine(a, b); }, 114},  {[&] { return new CText(a, b); }, 115},
        {[&] { return new CClosedCurve(a, b); }, 120},   {[&] { return new CCalloutBL(a, b); }, 201},
        {[&] { return new CCalloutBR(a, b); }, 202},     {[&] { return new CShapeParallelo(a, b); }, 205},
        {[&] { return new CShapeArrowL(a, b); }, 206},   {[&] { return new CShapeStar(a, b); }, 207},
        {[&] { return new CShapeExplosion(a, b); }, 208}, {[&] { return new CShapeMoon(a, b); }, 209},
        {[&] { return new CShapeArrowR(a, b); }, 210},   {[&] { return new CShapeSun(a, b); }, 211},
        {[&] { return new CDbText(a, b); }, 212},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CElement> e(c.make());
        SCOPED_TRACE(e->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(e->m_nKind, c.kind);
        EXPECT_EQ(e->m_rect, expected);
    }
    // Normalising the rectangle loses which corner came first, so a line keeps that in m_nLineDir.
    // Dragging from lower right to upper left gives 3.
    EXPECT_EQ(CLine(a, b).m_nLineDir, 3);
    // The background classes stand outside the table because they take a page size instead of two
    // corners. Their rectangle starts at the origin.
    EXPECT_EQ(CBkColor(0xFF112233, 850, 1100).m_nKind, 213);
    EXPECT_EQ(CBkgImage(QImage(2, 2, QImage::Format_ARGB32), 850, 1100).m_nKind, 121);
    EXPECT_EQ(CBkColor(0xFF112233, 850, 1100).m_rect, ElementRect(0, 0, 850, 1100));
}

TEST(ElementModel, NewTextsStartWithTheDefaultFont)
{
    const CText text(QPoint(0, 0), QPoint(10, 10));
    const CDbText dbText(QPoint(0, 0), QPoint(10, 10));
    const LogFont lf = text.GetLogFont();
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x20);
    EXPECT_EQ(lf.lfFaceName, QStringLiteral("Arial Narrow"));
    EXPECT_EQ(dbText.GetLogFont(), lf);
    // CText replaces the base offset of 8 by 3, whereas CDbText keeps 8. The two classes share the
    // font but not these defaults.
    EXPECT_EQ(text.m_nShadowDX, 3);
    EXPECT_EQ(text.m_nShadowDY, 3);
    EXPECT_EQ(dbText.m_nShadowDX, 8);
    // Texts start with alignment 0 in both directions, although a plain element starts with 1.
    EXPECT_EQ(text.m_nHAlign, 0);
    EXPECT_EQ(text.m_nVAlign, 0);
    // The factory's text has the same font.
    EXPECT_EQ(CText().GetLogFont(), lf);
}

// --- the record ------------------------------------------------------------------

TEST(ElementRecord, CurrentLayoutIsWrittenFieldByField)
{
    // Writing is checked against hand-built bytes, not by reading back, because a round trip would
    // not notice a mistake made the same way in both directions.
    const CommonValues v;
    CRectangle rect;
    SetCommon(rect, v);
    Bytes expected;
    AppendCommon(expected, v, 200, 2);
    EXPECT_EQ(Record(rect), expected.Data());

    // A text record has the text block first, then the font, then the common block. A rectangle's
    // record consists of the common block alone.
    CText text;
    SetCommon(text, v);
    text.m_nHAlign = 2;
    text.m_nVAlign = 0;
    text.m_strText = QStringLiteral("Hello");
    text.m_bVertical = 1;
    text.m_strDbField = QStringLiteral("1-3");
    text.m_clrText = 0xFF996633;
    text.SetFont(SampleFont());
    Bytes expectedText;
    AppendTextHead(expectedText, true);
    AppendFont(expectedText, SampleFont());
    AppendCommon(expectedText, v, 200, 2);
    EXPECT_EQ(Record(text), expectedText.Data());
}

TEST(ElementRecord, RoundTripGivesBackEveryStoredFieldAndNoLock)
{
    const CommonValues v;
    CDbText text(QPoint(0, 0), QPoint(1, 1));
    SetCommon(text, v);
    text.m_nHAlign = 2;
    text.m_nVAlign = 0;
    text.m_strText = QStringLiteral("Line one\r\nZa\u017C\u00F3\u0142\u0107 \u03A9");   // not all in the code page
    text.m_bVertical = 1;
    text.m_strDbField = QStringLiteral("0-2");
    text.m_clrText = 0xFF123456;
    text.SetFont(SampleFont());
    // Lock and line direction get values other than their defaults. Finding 0 after reading then
    // proves that they were left out of the record, not that they happened to match.
    text.m_bLocked = 1;
    text.m_nLineDir = 2;   // not stored for a text

    std::unique_ptr<CElement> back = RoundTrip(text);
    // A failed round trip has to end the test here, as the checks below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, "CDbText");
    ExpectCommonPart(*back, v);
    EXPECT_EQ(back->m_nOpacity, v.opacity);
    EXPECT_EQ(back->m_bShadow, v.shadow);
    EXPECT_EQ(back->m_clrShadow, v.shadowColor);
    EXPECT_EQ(back->m_nShadowAlpha, v.shadowAlpha);
    EXPECT_EQ(back->m_nShadowDX, v.dx);
    EXPECT_EQ(back->m_nShadowDY, v.dy);
    EXPECT_EQ(back->m_nHAlign, 2);
    EXPECT_EQ(back->m_nVAlign, 0);
    EXPECT_EQ(back->m_strText, text.m_strText);
    EXPECT_EQ(back->m_bVertical, 1);
    EXPECT_EQ(back->m_strDbField, QStringLiteral("0-2"));
    EXPECT_EQ(back->m_clrText, 0xFF123456u);
    EXPECT_EQ(back->GetLogFont(), SampleFont());
    EXPECT_EQ(back->m_bLocked, 0);
    EXPECT_EQ(back->m_nLineDir, 0);
    EXPECT_EQ(back->m_nKind, 99);   // not stored
}

TEST(ElementRecord, ShapesStoreNoTextBlock)
{
    CShapeStar star(QPoint(0, 0), QPoint(10, 10));
    // These fields exist in every element because they belong to the base, but a shape's record
    // has no place for them. They come back empty even though they were set.
    star.m_strText = QStringLiteral("not stored");
    star.m_strDbField = QStringLiteral("1");
    std::unique_ptr<CElement> back = RoundTrip(star);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->m_strText.isEmpty());
    EXPECT_TRUE(back->m_strDbField.isEmpty());
    EXPECT_FALSE(back->HasFont());
    EXPECT_EQ(Record(star).size(), 4 * 15 + 1 + 16);   // 15 int32 fields, a byte, the rectangle
}

TEST(ElementRecord, ColoursAreStoredAsRgbAndReadBackOpaque)
{
    CRectangle rect;
    // The alpha of 0x80 is dropped on writing and replaced by 0xFF on reading, so 0x80FF0000
    // returns as 0xFFFF0000. Transparency is carried by m_nOpacity, which stays at 255 here.
    rect.m_clrFill = 0x80FF0000;
    const QByteArray bytes = Record(rect);
    // Offset 4 skips the line colour, the first field. Pure red is stored as 0x000000FF, since red
    // is the low byte.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 0x000000FFu);
    CArchive in(bytes);
    CRectangle back;
    back.Serialize(in);
    EXPECT_EQ(back.m_clrFill, 0xFFFF0000u);
    EXPECT_EQ(back.m_nOpacity, 255);
}

TEST(ElementRecord, Version199HasNoOpacityNoShadowAndNoDbField)
{
    const CommonValues v;
    Bytes b;
    AppendTextHead(b, false);
    AppendFont(b, SampleFont());
    AppendCommon(b, v, 199, 2);
    CArchive in(b.Data());
    // Version and flag must be set on the archive before Serialize, which takes the layout from
    // them. Flag 2 is the current value, so the old layout is chosen here by the version alone.
    in.m_nFileVersion = 199;
    in.m_nElementStreamFlag = 2;
    CText text;
    text.Serialize(in);
    // Nothing may be left over. Together with the page check, this shows that the reader consumed
    // exactly the bytes of this layout.
    EXPECT_EQ(in.BytesLeft(), 0);
    ExpectCommonPart(text, v);
    EXPECT_EQ(text.m_strText, QStringLiteral("Hello"));
    EXPECT_TRUE(text.m_strDbField.isEmpty());
    EXPECT_EQ(text.m_clrText, 0xFF996633u);
    EXPECT_EQ(text.GetLogFont(), SampleFont());
    // The record has no bytes for opacity and shadow, so the element must still hold its
    // constructor defaults.
    EXPECT_EQ(text.m_nOpacity, 255);
    EXPECT_EQ(text.m_bShadow, 0);
    EXPECT_EQ(text.m_clrShadow, 0x808080u);
    EXPECT_EQ(text.m_nShadowAlpha, 255);
    EXPECT_EQ(text.m_nShadowDX, 8);
    EXPECT_EQ(text.m_nShadowDY, 8);
}

TEST(ElementRecord, StreamFlagOneHasAnExtraValueAndNoDbField)
{
    const CommonValues v;
    Bytes b;
    // Flag 1 affects two places: the database field is absent from the text block, and an extra
    // integer stands before the page. Opacity and shadow are present, as in other version 200
    // records.
    AppendTextHead(b, false);
    AppendFont(b, SampleFont());
    AppendCommon(b, v, 200, 1);
    CArchive in(b.Data());
    in.m_nFileVersion = 200;
    in.m_nElementStreamFlag = 1;
    CDbText text;
    text.Serialize(in);
    EXPECT_EQ(in.BytesLeft(), 0);
    ExpectCommonPart(text, v);
    EXPECT_TRUE(text.m_strDbField.isEmpty());
    EXPECT_EQ(text.m_nOpacity, v.opacity);
    EXPECT_EQ(text.m_bShadow, v.shadow);
    EXPECT_EQ(text.m_clrShadow, v.shadowColor);
    EXPECT_EQ(text.m_nShadowAlpha, v.shadowAlpha);
    EXPECT_EQ(text.m_nShadowDX, v.dx);
    EXPECT_EQ(text.m_nShadowDY, v.dy);
}

TEST(ElementRecord, TheArchiveNotTheGlobalsSelectsTheLayout)
{
    // A publication of the old layout read last must not change how a
    // stream in the current layout, such as the clipboard's, reads.
    const int savedVersion = g_nFileVersion;
    // The globals are changed for the whole process, so both are kept here and put back before the
    // checks, and other tests see the values they expect.
    const int savedFlag = g_nElementStreamFlag;
    g_nFileVersion = 199;
    g_nElementStreamFlag = 1;
    CText text(QPoint(1, 2), QPoint(30, 40));
    // Page, opacity and database field get values that differ from the defaults. Under the old
    // layout the last two would not be in the record, and the checks below would find 255 and an
    // empty string.
    text.m_nPage = 4;
    text.m_nOpacity = 90;
    text.m_strDbField = QStringLiteral("3");
    const QByteArray bytes = Record(text);
    CArchive in(bytes);   // a fresh archive reads the current layout
    CText back;
    back.Serialize(in);
    g_nFileVersion = savedVersion;
    g_nElementStreamFlag = savedFlag;
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(back.m_nPage, 4);
    EXPECT_EQ(back.m_nOpacity, 90);
    EXPECT_EQ(back.m_strDbField, QStringLiteral("3"));
}

TEST(ElementRecord, FaceNameIsCutTo31Characters)
{
    LogFont lf = SampleFont();
    // The record carries all 40 characters with a count of 40. The reader must consume them all
    // and then keep 31, or the fields after the name would be read from the wrong place.
    lf.lfFaceName = QString(40, QLatin1Char('F'));
    Bytes b;
    AppendTextHead(b, true);
    AppendFont(b, lf);
    AppendCommon(b, CommonValues(), 200, 2);
    CArchive in(b.Data());
    CText text;
    text.Serialize(in);
    EXPECT_EQ(text.GetLogFont().lfFaceName, QString(31, QLatin1Char('F')));

    // So is a font given by hand.
    text.SetFont(lf);
    // 31 characters plus the closing null fill the 32-character face buffer of a Windows LOGFONT.
    EXPECT_EQ(text.GetLogFont().lfFaceName.size(), 31);
}

TEST(ElementRecord, ShortRecordsRaiseTheArchiveError)
{
    CRectangle rect(QPoint(0, 0), QPoint(10, 10));
    const QByteArray bytes = Record(rect);
    // Cut inside the rectangle, and at the last byte.
    for (int size : {4 * 4 + 8, int(bytes.size()) - 1}) {
        SCOPED_TRACE(size);
        CArchive in(bytes.left(size));
        CRectangle back;
        try {
            back.Serialize(in);
            // FAIL records the failure and returns from the test, so reaching this line cannot be
            // mistaken for the expected exception.
            FAIL() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
}

// --- geometry --------------------------------------------------------------------

TEST(ElementGeometry, RotatedBoundingRect)
{
    struct Case {
        int angle;
        ElementRect expected;
    };
    // The box turns about its centre, here (200, 150) with half sizes 100 and 50. At 45 degrees
    // both half sizes become 150 * 0.7071 = 106.07, so the sides lie at 93.93, 43.93, 306.07 and
    // 256.07, and the fractions are cut off. At 90 and 180 degrees left and top come out one lower
    // than the exact values. Whole turns give back the rectangle unchanged.
    const Case cases[] = {
        {0, ElementRect(100, 100, 300, 200)},
        {90, ElementRect(149, 49, 250, 250)},
        {180, ElementRect(99, 99, 300, 200)},
        {45, ElementRect(93, 43, 306, 256)},
        {360, ElementRect(100, 100, 300, 200)},
        {-720, ElementRect(100, 100, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const ElementRect r = GetRotatedBoundingRect(100, 100, 300, 200, c.angle);
        EXPECT_EQ(r, c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // Values at the ends of the range give a box without overflow.
    const ElementRect huge = GetRotatedBoundingRect(-2147483647, -2147483647, 2147483647, 2147483647, 45);
    EXPECT_LE(huge.left, huge.right);
}

// Every pixel an element paints lies within its paint bounds: the area a
// repaint covers when the element changes or goes.
TEST(ElementGeometry, PaintBoundsHoldEverythingTheElementPaints)
{
    const int saved = g_bAntialias;
    g_bAntialias = 1;   // smoothed edges reach furthest
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CElement>()> make;
    };
    // Takes ownership of the raw pointer and returns it wrapped. Fill is switched on and the
    // shadow is black, so that body and shadow both leave pixels that differ from the white
    // background.
    const auto shadowed = [](CElement* e, int dx, int dy, int width, int angle) {
        e->m_bShadow = 1;
        e->m_nShadowDX = dx;
        e->m_nShadowDY = dy;
        e->m_nLineWidth = width;
        e->m_nAngle = angle;
        e->m_bNoFill = 0;
        e->m_nFillPattern = 1;
        e->m_clrShadow = 0x000000;
        return std::unique_ptr<CElement>(e);
    };
    // The cases are ones where painting reaches beyond m_rect: balloon tails, turned shapes,
    // shadows in several directions, thick outlines with sharp corners, and curves that outgrew
    // their first rectangle.
    const Case cases[] = {
        {"left balloon, tail below", [&] { return shadowed(new CCalloutBL(QPoint(100, 100), QPoint(400, 300)), 20, 30, 2, 0); }},
        {"right balloon turned", [&] { return shadowed(new CCalloutBR(QPoint(100, 100), QPoint(400, 300)), 20, 30, 4, 30); }},
        {"rectangle turned with shadow up", [&] { return shadowed(new CRectangle(QPoint(100, 100), QPoint(400, 200)), 40, -35, 8, 45); }},
        {"wide star", [&] { return shadowed(new CShapeStar(QPoint(100, 250), QPoint(500, 300)), 10, 10, 3, 20); }},
        {"sun rays", [&] { return shadowed(new CShapeSun(QPoint(200, 200), QPoint(400, 300)), 0, 0, 2, 0); }},
        {"narrow triangle, mitred apex", [&] { return shadowed(new CTriangle(QPoint(300, 100), QPoint(320, 500)), 5, 5, 6, 0); }},
        {"line with its shadow", [&] { return shadowed(new CLine(QPoint(100, 100), QPoint(400, 300)), -30, 40, 10, 60); }},
        {"closed curve with points added since drawn", [&] {
             // The constructor gets a box of 200 to 250, but the points extend from 150 to 600
             // across and from 200 to 640 down. RecalcBounds is not called, so the paint bounds
             // have to account for the points themselves.
             auto* e = new CClosedCurve(QPoint(200, 200), QPoint(250, 250));
             for (const QPoint pt : {QPoint(200, 200), QPoint(600, 220), QPoint(380, 640), QPoint(150, 400)})
                 e->AddPoint(pt);
             return shadowed(e, 25, 25, 5, 15);
         }},
        {"freehand line", [&] {
             auto* e = new CFreehandLine(QPoint(200, 200), QPoint(210, 210));
             for (const QPoint pt : {QPoint(200, 200), QPoint(650, 260), QPoint(220, 300), QPoint(640, 340)})
                 e->AddPoint(pt);
             return shadowed(e, 25, 25, 4, 0);
         }},
        {"text turned with shadow", [&] {
             auto* e = new CText(QPoint(150, 150), QPoint(450, 250));
             e->m_strText = QStringLiteral("Shadowed words");
             return shadowed(e, 15, 20, 0, 35);
         }},
        {"picture turned", [&] {
             QImage pixels(30, 20, QImage::Format_ARGB32);
             pixels.fill(kBlue);
             return shadowed(new CQdImage(QPoint(150, 150), QPoint(450, 350), pixels, 2000, 2000, 0), 30, 30, 3, 25);
         }},
        {"background colour", [&] { return std::unique_ptr<CElement>(new CBkColor(kGreen, 500, 400)); }},
    };
    constexpr int kMargin = 300;   // the pictures show -300..900 in both directions
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CElement> e = c.make();
        // The bounds are taken before drawing, as a repaint needs them without relying on anything
        // that Draw might set up.
        const ElementRect bounds = e->GetPaintBounds();
        const QImage image = RenderDrawing(
            [&](QPainter& p) {
                // Without the shift, whatever an element paints at negative coordinates would fall
                // off the image and go unchecked.
                p.translate(kMargin, kMargin);
                e->Draw(p);
            },
            1200, 1200);
        // An empty picture would pass the loop below with no pixel outside, so it must be ruled
        // out first.
        ASSERT_FALSE(IsBlank(image));
        int outside = 0;
        QPoint first;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // White counts as unpainted. This works because the elements above paint in other
                // colours and the picture's background is white.
                if (image.pixel(x, y) == kWhite)
                    continue;
                // Goes back from image to element coordinates: image pixel 0 is -300, and pixel
                // 300 is 0.
                const int px = x - kMargin;
                const int py = y - kMargin;
                // Right and bottom are exclusive, so a pixel lying exactly on either of them
                // counts as outside.
                if (px < bounds.left || px >= bounds.right || py < bounds.top || py >= bounds.bottom) {
                    // All stray pixels are counted but just the first is kept for the message.
                    // Rows run from the top, so that is the topmost one, and the leftmost in its
                    // row.
                    if (outside++ == 0)
                        first = QPoint(px, py);
                }
            }
        }
        EXPECT_EQ(outside, 0) << "first at " << first.x() << "," << first.y() << " outside " << bounds.left
                              << "," << bounds.top << "," << bounds.right << "," << bounds.bottom;
    }
    g_bAntialias = saved;
}

TEST(ElementGeometry, HitTestUsesTheWidenedRotatedBox)
{
    CRectangle rect(QPoint(100, 100), QPoint(300, 200));
    struct Case {
        int angle;
        QPoint pt;
        bool hit;
    };
    // The box grows by 3 on each side. At 0 degrees it covers 97 to 302 across and 97 to 202 down.
    // At 90 degrees the turned box 149, 49, 250, 250 becomes 146, 46, 253, 253, so (146, 46) hits
    // and (253, 150) misses.
    const Case cases[] = {
        {90, QPoint(146, 46), true},
        {90, QPoint(253, 150), false},
        {90, QPoint(252, 252), true},
        {90, QPoint(145, 150), false},
        {0, QPoint(97, 97), true},
        {0, QPoint(96, 150), false},
        {0, QPoint(302, 202), true},   // right and bottom edges excluded
        {0, QPoint(303, 150), false},
        {0, QPoint(200, 203), false},
        {-720, QPoint(302, 150), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.pt.x() << "," << c.pt.y());
        // The same element is reused with a new angle, so HitTest has to follow the current
        // m_nAngle and not a box worked out earlier.
        rect.m_nAngle = c.angle;
        EXPECT_EQ(rect.HitTest(c.pt), c.hit);
    }
}

TEST(ElementGeometry, CellPlacementOffsets)
{
    // Columns and rows count from 1, and the gaps are listed with the row gap first, although the
    // column comes before the row.
    struct Case {
        int col, row;
        float left, top, rowGap, colGap;
        int cellW, cellH;
        QPoint expected;
    };
    // Margins and gaps are in hundredths when applied. For column 2, row 3 the result is x = 300 +
    // 25 + 20 = 345 and y = 2 * 200 + 50 + 2 * 10 = 470. In the last case margin and gap are cut
    // separately: -25.7 gives -25 and -1.9 gives -1, so x is 74. Cutting their sum of -27.6 would
    // give 73.
    const Case cases[] = {
        {1, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, QPoint(0, 0)},              // the design view
        {1, 1, -0.5f, -0.5f, 0.0f, 0.0f, 0, 0, QPoint(-50, -50)},        // picture export
        {2, 3, 0.25f, 0.5f, 0.1f, 0.2f, 300, 200, QPoint(345, 470)},
        {3, 2, 0.0f, 0.0f, 0.0f, 0.0f, 262, 100, QPoint(524, 100)},
        {2, 2, -0.257f, 0.259f, 0.019f, -0.019f, 100, 100, QPoint(99 - 25, 101 + 25)},   // cut toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(CElement::CellOffset(c.col, c.row, c.left, c.top, c.rowGap, c.colGap, c.cellW, c.cellH),
                  c.expected);
    }
}

// --- copies ----------------------------------------------------------------------

TEST(ElementCopy, CopyElementBaseCopiesTheCommonFieldsButNotTheLock)
{
    CText source(QPoint(5, 6), QPoint(70, 80));
    SetCommon(source, CommonValues());
    source.m_nKind = 115;
    source.m_nHAlign = 2;
    source.m_nVAlign = 2;
    source.m_strText = QStringLiteral("text");
    source.m_bVertical = 1;
    source.m_clrText = 0xFF010203;
    source.m_nLineDir = 2;
    source.m_strDbField = QStringLiteral("4");
    source.SetFont(SampleFont());

    // Source and destination start with opposite locks in both passes. Copying the lock would then
    // fail whichever value it had.
    for (int locked : {0, 1}) {
        SCOPED_TRACE(locked);
        source.m_bLocked = 1 - locked;
        CText dest;
        dest.m_bLocked = locked;
        CopyElementBase(&dest, &source);
        EXPECT_EQ(dest.m_bLocked, locked);
        ExpectCommonPart(dest, CommonValues());
        // The default constructor leaves the kind at 99, so 115 can have come just from the copy.
        EXPECT_EQ(dest.m_nKind, 115);
        EXPECT_EQ(dest.m_nHAlign, 2);
        EXPECT_EQ(dest.m_nVAlign, 2);
        EXPECT_EQ(dest.m_strText, QStringLiteral("text"));
        EXPECT_EQ(dest.m_bVertical, 1);
        EXPECT_EQ(dest.m_clrText, 0xFF010203u);
        EXPECT_EQ(dest.m_nOpacity, CommonValues().opacity);
        EXPECT_EQ(dest.m_bShadow, 1);
        EXPECT_EQ(dest.m_clrShadow, CommonValues().shadowColor);
        EXPECT_EQ(dest.m_nShadowAlpha, CommonValues().shadowAlpha);
        EXPECT_EQ(dest.m_nShadowDX, CommonValues().dx);
        EXPECT_EQ(dest.m_nShadowDY, CommonValues().dy);
        // Not copied.
        EXPECT_EQ(dest.m_nLineDir, 0);
        // Database field, font and line direction are left to the Clone methods of the classes
        // that use them. Code that calls CopyElementBase alone does not get them.
        EXPECT_TRUE(dest.m_strDbField.isEmpty());
        EXPECT_EQ(dest.GetLogFont(), LogFont::DefaultTextFont());
    }
}

TEST(ElementCopy, ClonesAreUnlockedCopiesOfTheirOwnClass)
{
    // The sources are made from the class registry, so a newly registered class is covered without
    // changing this test.
    std::vector<std::unique_ptr<CElement>> sources;
    for (const CRuntimeClass* cls : ElementClasses()) {
        // The unchecked cast relies on registered classes deriving from CElement, which the
        // registration test verifies with dynamic_cast.
        std::unique_ptr<CElement> e(static_cast<CElement*>(cls->CreateObject()));
        SetCommon(*e, CommonValues());
        // The source is locked so that an unlocked clone means something. CopyElementBase leaves
        // the lock of the new object alone, and that starts at 0.
        e->m_bLocked = 1;
        sources.push_back(std::move(e));
    }
    for (const auto& source : sources) {
        const char* name = source->GetRuntimeClass()->m_lpszClassName;
        SCOPED_TRACE(name);
        std::unique_ptr<CElement> clone(source->Clone());
        // A class that inherited Clone from its base instead of providing its own would produce an
        // object with the base's name.
        EXPECT_STREQ(clone->GetRuntimeClass()->m_lpszClassName, name);
        EXPECT_EQ(clone->m_bLocked, 0);
        ExpectCommonPart(*clone, CommonValues());
        EXPECT_EQ(clone->m_nOpacity, CommonValues().opacity);
    }
}

TEST(ElementCopy, ClonesKeepTheirClassExtras)
{
    CLine line(QPoint(0, 0), QPoint(10, 10));
    line.m_nLineDir = 2;
    // Clone returns an object the caller must delete. The temporary pointer holds it until the end
    // of the statement, after the direction has been read.
    EXPECT_EQ(std::unique_ptr<CElement>(line.Clone())->m_nLineDir, 2);

    CDbText text(QPoint(0, 0), QPoint(10, 10));
    text.m_strDbField = QStringLiteral("2-5");
    text.SetFont(SampleFont());
    std::unique_ptr<CElement> textClone(text.Clone());
    EXPECT_EQ(textClone->m_strDbField, QStringLiteral("2-5"));
    EXPECT_EQ(textClone->GetLogFont(), SampleFont());
    // Changing the source after cloning shows whether the two share one font object. If they did,
    // the clone would now report the default font.
    text.SetFont(LogFont::DefaultTextFont());
    EXPECT_EQ(textClone->GetLogFont(), SampleFont());   // its own font

    CBkColor colour(0xFF445566, 850, 1100);
    colour.m_nPage = 2;
    std::unique_ptr<CElement> colourClone(colour.Clone());
    EXPECT_EQ(colourClone->m_clrFill, 0xFF445566u);
    EXPECT_EQ(colourClone->m_rect, ElementRect(0, 0, 850, 1100));
    EXPECT_EQ(colourClone->m_nPage, 2);
}

// --- record tails ----------------------------------------------------------------

TEST(ElementTails, LineDirectionFollowsTheRecord)
{
    CLine line(QPoint(0, 0), QPoint(10, 10));
    // 7 passes through writing and reading unchanged, so the record does not limit the value to
    // particular directions.
    line.m_nLineDir = 7;
    const QByteArray bytes = Record(line);
    // The direction is a single integer after the common block: 77 bytes for a rectangle, 81 for a
    // line.
    EXPECT_EQ(bytes.size(), Record(*std::make_unique<CRectangle>()).size() + 4);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + bytes.size() - 4), 7);
    std::unique_ptr<CElement> back = RoundTrip(line);
    EXPECT_EQ(back->m_nLineDir, 7);
}

TEST(ElementTails, CurvePointsRoundTripBitForBit)
{
    CClosedCurve curve(QPoint(0, 0), QPoint(0, 0));
    for (QPoint p : {QPoint(10, 10), QPoint(10, 10), QPoint(40, 25), QPoint(70, 90)})
        curve.AddPoint(p);
    // Four calls give three points, because a point equal to the one just before it is not added
    // again.
    EXPECT_EQ(curve.m_nCount, 3);   // the repeated point is stored once
    EXPECT_EQ(curve.m_nCapacity, 10);
    // ResizeTo scales from the current rectangle to the new one, so m_rect must first match the
    // extent of the points.
    curve.m_rect = ElementRect(10, 10, 70, 90);
    // The height goes from 80 to 27, so the second point moves to y = 10 + 15 * 27 / 80 = 15.0625.
    // Storing points as integers would lose the fraction.
    curve.ResizeTo(ElementRect(10, 10, 30, 37));   // thirds: not whole numbers
    std::unique_ptr<CElement> back = RoundTrip(curve);
    auto* backCurve = dynamic_cast<CClosedCurve*>(back.get());
    ASSERT_NE(backCurve, nullptr);
    ASSERT_EQ(backCurve->m_nCount, 3);
    // Adding points reserves room for 10, whereas reading allocates just as many as the record
    // holds.
    EXPECT_EQ(backCurve->m_nCapacity, 3);
    for (int i = 0; i < 3; ++i) {
        // Comparing the bytes allows no rounding at all, which a floating-point comparison with a
        // tolerance would let through.
        EXPECT_EQ(std::memcmp(&backCurve->m_pPoints[i], &curve.m_pPoints[i], sizeof(CurvePoint)), 0);
    }

    // A freehand line's tail is the same.
    CFreehandLine stroke(QPoint(0, 0), QPoint(0, 0));
    stroke.AddPoint(QPoint(1, 2));
    std::unique_ptr<CElement> backStroke = RoundTrip(stroke);
    auto* backLine = dynamic_cast<CFreehandLine*>(backStroke.get());
    ASSERT_NE(backLine, nullptr);
    ASSERT_EQ(backLine->m_nCount, 1);
    EXPECT_EQ(backLine->m_pPoints[0].x, 1.0f);
    EXPECT_EQ(backLine->m_pPoints[0].y, 2.0f);
}

TEST(ElementTails, DamagedPointCountsAreRefused)
{
    CFreehandLine stroke;
    // A curve without points ends with a four-byte count of zero. Removing it leaves a valid
    // beginning to which a damaged count can be attached.
    const QByteArray head = Record(stroke).left(Record(stroke).size() - 4);
    struct Case {
        qint32 count;
        int points;
        CArchiveException::Cause cause;
    };
    // A negative count is refused as such. A count larger than the data ends in an end-of-file
    // error, even for 0x7FFFFFFF points, which at eight bytes each would need about 16 GB. With a
    // count of 3 and two points, 16 of 24 bytes are there.
    const Case cases[] = {
        {-1, 0, CArchiveException::generic},
        {0x7FFFFFFF, 1, CArchiveException::endOfFile},
        {3, 2, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Bytes b;
        b.I32(c.count);
        for (int i = 0; i < c.points; ++i)
            b.I32(0).I32(0);
        CArchive in(head + b.Data());
        CFreehandLine back;
        try {
            back.Serialize(in);
            FAIL() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST(ElementTails, CurvesMoveAndScaleTheirPoints)
{
    CFreehandLine stroke(QPoint(0, 0), QPoint(0, 0));
    stroke.AddPoint(QPoint(150, 60));
    stroke.AddPoint(QPoint(100, 80));
    // Adding points is followed by an explicit call to fit the rectangle around them. MoveTo and
    // ResizeTo measure from that rectangle, so they need it up to date.
    stroke.RecalcBounds();
    EXPECT_EQ(stroke.m_rect, ElementRect(100, 60, 150, 80));
    // The rectangle moves by (10, 5), and the first point follows from (150, 60) to (160, 65).
    stroke.MoveTo(ElementRect(110, 65, 160, 85));
    EXPECT_EQ(stroke.m_pPoints[0].x, 160.0f);
    EXPECT_EQ(stroke.m_pPoints[0].y, 65.0f);
    // Scaling keeps the left edge at 110 fixed. The first point was 50 away from it and is now 100
    // away, at 210, while the second lies on the edge and stays.
    stroke.ResizeTo(ElementRect(110, 65, 210, 85));   // twice as wide
    EXPECT_EQ(stroke.m_pPoints[0].x, 210.0f);
    EXPECT_EQ(stroke.m_pPoints[1].x, 110.0f);
    // A rectangle of no width keeps the points' distance from the edge.
    CClosedCurve dot(QPoint(0, 0), QPoint(0, 0));
    dot.AddPoint(QPoint(5, 5));
    dot.RecalcBounds();
    // The old width and height are 0, so there is no factor to scale by. The point's distance from
    // the edge is 0, which puts it on the new corner at (10, 10).
    dot.ResizeTo(ElementRect(10, 10, 20, 20));
    EXPECT_EQ(dot.m_pPoints[0].x, 10.0f);
    EXPECT_EQ(dot.m_pPoints[0].y, 10.0f);
}

TEST(ElementTails, PicturePixelsAreStoredAlphaRedGreenBlue)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFFFF0000);   // opaque red
    image.setPixel(1, 0, 0x00123456);   // transparent
    CQdImage picture(QPoint(50, 50), QPoint(0, 0), image, 850, 1100, 0);
    const QByteArray bytes = Record(picture);
    // Width and height take 8 bytes, and two pixels of four bytes take another 8.
    const QByteArray tail = bytes.right(8 + 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(tail.constData()), 2u);
    EXPECT_EQ(qFromLittleEndian<quint32>(tail.constData() + 4), 1u);
    // The pixel bytes run from alpha to blue. Opaque red is FF FF 00 00, whereas the same value
    // written as a little-endian integer would be 00 00 FF FF.
    EXPECT_EQ(tail.mid(8, 4), QByteArray::fromHex("FFFF0000"));
    EXPECT_EQ(picture.m_nWidth, 2);

    std::unique_ptr<CElement> back = RoundTrip(picture);
    auto* backPicture = dynamic_cast<CQdImage*>(back.get());
    ASSERT_NE(backPicture, nullptr);
    EXPECT_EQ(backPicture->m_nWidth, 2);
    EXPECT_EQ(backPicture->m_nHeight, 1);
    EXPECT_EQ(backPicture->m_pImage.format(), QImage::Format_ARGB32);
    EXPECT_EQ(backPicture->m_pImage.pixel(0, 0), 0xFFFF0000u);
    // For the transparent pixel just the alpha is checked, so the test does not promise that the
    // colour beneath it survives.
    EXPECT_EQ(qAlpha(backPicture->m_pImage.pixel(1, 0)), 0);
    EXPECT_EQ(backPicture->m_bTransparent, 1);

    CBkgImage background(image, 850, 1100);
    std::unique_ptr<CElement> backBackground = RoundTrip(background);
    auto* backBkg = dynamic_cast<CBkgImage*>(backBackground.get());
    ASSERT_NE(backBkg, nullptr);
    EXPECT_EQ(backBkg->m_pImage.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(backBkg->m_rect, ElementRect(0, 0, 850, 1100));
}

TEST(ElementTails, OversizedOrShortPicturesAreRefused)
{
    CBkgImage background;
    // An empty picture's record ends with its width and height, 8 bytes in all. They are removed
    // so that each case can supply its own.
    const QByteArray head = Record(background).left(Record(background).size() - 8);
    struct Case {
        quint32 w, h;
        int bytes;
        CArchiveException::Cause cause;
    };
    // 100000 by 100000 pixels would need 40 billion bytes. The generic cause shows that the size
    // itself is refused, since trying to read pixels from the empty rest would report the end of
    // the file. The 4 by 4 picture needs 64 bytes and gets 60.
    const Case cases[] = {
        {100000, 100000, 0, CArchiveException::generic},
        {4, 4, 60, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        Bytes b;
        b.U32(c.w).U32(c.h);
        CArchive in(head + b.Data() + QByteArray(c.bytes, '\0'));
        CBkgImage back;
        try {
            back.Serialize(in);
            FAIL() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST(ElementTails, NewPicturesFitThePageAndDropTheKeyColour)
{
    struct Case {
        int w, h;
        ElementRect expected;
    };
    // Pictures shrink in steps of four fifths until they fit. 1000 by 500 needs one step to 800 by
    // 400. 1200 by 900 needs two, over 960 by 720 to 768 by 576. 300 by 200 keeps its size.
    const Case cases[] = {
        {1000, 500, ElementRect(60, 70, 860, 470)},
        {1200, 900, ElementRect(60, 70, 828, 646)},
        {300, 200, ElementRect(60, 70, 360, 270)},
    };
    for (const Case& c : cases) {
        QImage image(c.w, c.h, QImage::Format_RGB32);
        image.fill(0xFF202020);
        // The second corner plays no part in this case: the size comes from the image, and the
        // rectangle is placed at the first corner.
        CQdImage picture(QPoint(60, 70), QPoint(0, 0), image, 850, 1100, 1);
        EXPECT_EQ(picture.m_rect, c.expected);
        EXPECT_EQ(picture.m_nKind, 116);
        // Scaling changes the rectangle but not the pixels, so m_nWidth stays the width of the
        // image.
        EXPECT_EQ(picture.m_nWidth, c.w);
    }

    QImage keyed(2, 1, QImage::Format_ARGB32);
    keyed.setPixel(0, 0, 0xFFFDFEFF);   // the key colour
    keyed.setPixel(1, 0, 0xFF0000FF);
    CQdImage picture(QPoint(0, 0), QPoint(0, 0), keyed, 850, 1100, 1);
    // The key colour turns into white with zero alpha, while the blue pixel beside it is
    // untouched.
    EXPECT_EQ(picture.m_pImage.pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(picture.m_pImage.pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(picture.m_bTransparent, 0);

    // Tiny maxima cannot loop for ever.
    CQdImage tiny(QPoint(0, 0), QPoint(0, 0), keyed, 5, 5, 1);
    // The rectangle ends up empty although the image is just 2 by 1 pixels, so the shrinking must
    // also stop once nothing is left.
    EXPECT_EQ(tiny.m_rect, ElementRect(0, 0, 0, 0));
}

TEST(ElementTails, PictureCopiesOwnTheirPixels)
{
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(0xFF00FF00);
    // Held by a plain pointer so that the original can be deleted before the clone, which then has
    // to stand on its own.
    auto* picture = new CQdImage(QPoint(0, 0), QPoint(0, 0), image, 850, 1100, 1);
    std::unique_ptr<CElement> clone(picture->Clone());
    auto* clonePicture = dynamic_cast<CQdImage*>(clone.get());
    ASSERT_NE(clonePicture, nullptr);
    EXPECT_EQ(clonePicture->m_nWidth, 3);
    // QImage shares its data between copies until one is written to. A write through the clone
    // must leave the original's green pixel as it was.
    clonePicture->m_pImage.setPixel(0, 0, 0xFFFF0000);
    EXPECT_EQ(picture->m_pImage.pixel(0, 0), 0xFF00FF00u);
    delete picture;
    EXPECT_EQ(clonePicture->m_pImage.pixel(1, 1), 0xFF00FF00u);
}

// --- drawing font -----------------------------------------------------------------

TEST(ElementFont, QFontFollowsTheStoredDescription)
{
    struct Case {
        qint32 weight;
        quint8 italic, underline, strikeOut;
        bool bold;
    };
    // The limit for bold lies between 599 and 600. A flag of 2 counts as off because the
    // conversion compares with 1 and does not test for nonzero.
    const Case cases[] = {
        {400, 0, 0, 0, false},
        {700, 1, 1, 1, true},
        {600, 0, 0, 0, true},    // semi-bold and heavier draw bold
        {800, 2, 2, 2, true},    // flags other than 1 are off
        {599, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        LogFont lf = LogFont::DefaultTextFont();
        lf.lfWeight = c.weight;
        lf.lfItalic = c.italic;
        lf.lfUnderline = c.underline;
        lf.lfStrikeOut = c.strikeOut;
        const QFont font = lf.ToQFont();
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic == 1);
        EXPECT_EQ(font.underline(), c.underline == 1);
        EXPECT_EQ(font.strikeOut(), c.strikeOut == 1);
        // The stored height of 12 is used directly as a point size, with no conversion from
        // pixels.
        EXPECT_EQ(font.pointSizeF(), 12.0);
        EXPECT_EQ(font.families().value(0), QStringLiteral("Arial Narrow"));
    }
}
