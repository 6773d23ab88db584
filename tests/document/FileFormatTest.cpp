// The publication file: the exact bytes written, reading the current and the
// older layout, refusing damaged files whole, and saving safely.
//
// The fixtures under tests/fixtures are written by hand as annotated hex
// (*.kvdf.hex); the *.kvdf files beside them hold the same bytes and also
// seed the publication fuzzer.

#include "FuzzSupport.h"
#include "ElementTestSupport.h"
#include "TestSupport.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "document/DataSourceReconnect.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "elements/PointListShapes.h"
#include "elements/TextElements.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

const QStringList kFixtures = {
    QStringLiteral("publication-empty.kvdf"), QStringLiteral("publication-small.kvdf"),
    QStringLiteral("publication-mixed.kvdf"), QStringLiteral("publication-v199.kvdf")};

// Byte offsets in the fixtures: the header is 35 bytes, the count word
// follows.
constexpr int kHeaderSize = 35;
// The header holds three strings with a length byte each, then the version: 1 + 9, 1 + 15 and 1 +
// 4 bytes make 31, so the version is at 31 and ends at 35. The last string's length byte is at 26
// and its text at 27.
constexpr int kVersionOffset = 31;
constexpr int kTagOffset = 27;

// The bytes of an annotated hex fixture: two hex digits per byte, "text" for
// its ASCII bytes, # to the end of the line a comment.
QByteArray ParseHex(const QString& text)
{
    QByteArray out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Quotes are tracked for one line at a time, so a # inside quoted text is kept as data and
        // does not start a comment.
        bool inQuote = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == QLatin1Char('"'))
                inQuote = !inQuote;
            else if (line[i] == QLatin1Char('#') && !inQuote) {
                line.truncate(i);
                break;
            }
        }
        // The order of the alternatives matters: quoted text first, then a pair of hex digits,
        // then anything else as an error. A slip such as "ABC" without quotes is read as the byte
        // AB and a leftover C, which is reported.
        static const QRegularExpression token(QStringLiteral("\"([^\"]*)\"|([0-9a-fA-F]{2})|(\\S+)"));
        for (auto it = token.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A group that took no part in the match starts at -1. Testing the start and not the
            // text lets an empty pair of quotes count as text of no bytes.
            if (m.capturedStart(1) >= 0)
                out += m.captured(1).toLatin1();
            else if (m.capturedStart(2) >= 0)
                out += char(m.captured(2).toInt(nullptr, 16));
            else
                ADD_FAILURE() << "bad token " << m.captured(3).toStdString();
        }
    }
    return out;
}

// The fixture folder as the test program was built with it.
QString FixtureFile(const QString& name)
{
    return QStringLiteral(PRESSMOOR_FIXTURES) + QLatin1Char('/') + name;
}

// A file that cannot be opened fails the test and yields an empty array. A caller comparing two
// files must therefore check that one of them is not empty.
QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Reads the annotated hex and not the binary file beside it, so the tests that use this depend on
// bytes a maintainer can read and edit. The first test below holds the two together.
QByteArray Fixture(const QString& name)
{
    return ParseHex(QString::fromUtf8(ReadWhole(FixtureFile(name + QStringLiteral(".hex")))));
}

// Stores the value as the file does, low byte first, whatever the byte order of the machine
// running the test.
QByteArray Int32(qint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

// Replaces four bytes by four, so the length and the offsets behind the change stay valid.
void PutInt32(QByteArray& bytes, qsizetype offset, qint32 v)
{
    bytes.replace(offset, 4, Int32(v));
}

// Saves into memory by the same call that takes any other device. A failed write fails the test
// with its reason, and the bytes written until then are returned.
QByteArray Write(CLumettoDoc& doc)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(doc.WriteToDevice(buffer, &error)) << error.toStdString();
    return out;
}

// The state of an element that a save must leave as it was.
struct Placement {
    ElementRect rect;
    std::vector<std::pair<float, float>> points;
    // Compares the floating-point values exactly, with no tolerance: a point that came back
    // changed in its last bit must count as moved.
    bool operator==(const Placement&) const = default;
};

// Takes the rectangle of each element, and the points for the two classes that keep a list of
// them. Comparing two results also covers the number and order of the elements.
std::vector<Placement> Placements(const CLumettoDoc& doc)
{
    std::vector<Placement> out;
    for (const CElement* e : doc.m_elements) {
        Placement p;
        p.rect = e->GetRect();
        if (const auto* line = dynamic_cast<const CFreehandLine*>(e))
            for (int i = 0; i < line->m_nCount; ++i)
                p.points.emplace_back(line->m_pPoints[i].x, line->m_pPoints[i].y);
        if (const auto* curve = dynamic_cast<const CClosedCurve*>(e))
            for (int i = 0; i < curve->m_nCount; ++i)
                p.points.emplace_back(curve->m_pPoints[i].x, curve->m_pPoints[i].y);
        out.push_back(p);
    }
    return out;
}

// A freehand line whose points have fractions and lie partly left of and
// above the page, where moving by -50 and back in floating point would not
// give the same numbers.
CFreehandLine* FractionalLine()
{
    auto* line = new CFreehandLine(QPoint(0, 0), QPoint(1, 1));
    const CurvePoint points[] = {{0.1f, 47.3f}, {-3.7f, 12.345f}, {49.99f, 0.001f}};
    // Count, capacity and array are set by hand and must agree at 3, since the loops over the
    // points run up to the count.
    line->m_nCount = line->m_nCapacity = 3;
    line->m_pPoints = std::make_unique<CurvePoint[]>(3);
    std::copy(std::begin(points), std::end(points), line->m_pPoints.get());
    // The rectangle is not worked out from the new points, so it is given here: their extent from
    // -3.7 to 49.99 and from 0.001 to 47.3, cut to whole numbers.
    line->m_rect = ElementRect(-3, 0, 49, 47);
    line->m_nPage = 1;
    return line;
}

CQdImage* LargePicture()
{
    QImage image(200, 200, QImage::Format_ARGB32);   // 160,000 bytes of pixels
    image.fill(0xFF336699);
    auto* picture = new CQdImage(QPoint(100, 100), QPoint(0, 0), image, 850, 1100, 0);
    picture->m_nPage = 1;
    return picture;
}

// A device that takes only so many bytes, as a full disk does.
class FullDevice : public QIODevice {
public:
    // Opens itself, so that it can be handed to WriteToDevice at once.
    explicit FullDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }
protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Takes a block whole or not at all. With a capacity of 100 and 90 bytes taken, a block of 20
    // fails and the counter stays at 90. The error text set here is what a device gives as its
    // reason.
    qint64 writeData(const char*, qint64 len) override
    {
        if (m_written + len > m_capacity) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_written += len;
        return len;
    }
private:
    qint64 m_capacity;
    qint64 m_written = 0;
};

// An element whose record cannot be written, as when the disk fails in the
// middle of a save.
class FailingElement : public CElement {
public:
    static const CRuntimeClass classFailing;
    const CRuntimeClass* GetRuntimeClass() const override { return &classFailing; }
    void Serialize(CArchive& ar) override
    {
        // Throws just when storing, from inside the record, so the writer has to give up with part
        // of its output already made.
        if (ar.IsStoring())
            CArchive::ThrowException(CArchiveException::generic, QStringLiteral("The disk failed."));
        CElement::Serialize(ar);
    }
};
const CRuntimeClass FailingElement::classFailing = {"FailingElement", 0, nullptr};

class FileFormat : public ::testing::Test {
protected:
    // Puts back the shared state the tests change: the dialog responder, the data source handler
    // and the version global. Some handlers refer to locals of the test body, which are gone by
    // now, so they must not be called again.
    ~FileFormat() override
    {
        SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogResult{}; });
        DataSourceReconnect::Install(nullptr);
        g_nFileVersion = 200;
    }
    // Reads bytes into the document; false with the reason.
    bool Read(CLumettoDoc& target, const QByteArray& bytes, QString* error = nullptr)
    {
        // The reason is collected in a local string and copied out after success as well, so a
        // caller's string does not keep the text of an earlier failure.
        QString e;
        const bool ok = target.ReadFromBytes(bytes, &e);
        if (error)
            *error = e;
        return ok;
    }
    // Opening for writing empties an existing file, so loops may use one name again. The file
    // object goes out of scope on return, which writes the bytes out before the caller opens the
    // path.
    QString SaveTemp(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    MessageBoxRecorder messages;
    QTemporaryDir folder;
    CLumettoDoc doc;
};

} // namespace

// --- the fixtures themselves ------------------------------------------------------------

TEST_F(FileFormat, BinaryFixturesHoldTheBytesOfTheirAnnotatedHex)
{
    for (const QString& name : kFixtures) {
        const QByteArray hex = Fixture(name);
        // If both files of a pair could not be read, two empty arrays would compare equal, so an
        // empty result ends the test.
        ASSERT_FALSE(hex.isEmpty()) << name.toStdString();
        EXPECT_EQ(ReadWhole(FixtureFile(name)), hex) << name.toStdString();
    }
}

// --- writing ------------------------------------------------------------------------------

TEST_F(FileFormat, HeaderIsProductCompanyTagAndVersion)
{
    QByteArray expected;
    expected += char(9) + QByteArray("Pressmoor");
    expected += char(15) + QByteArray("Quendry Systems");
    expected += char(4) + QByteArray("kvdf");
    // The length is passed because the bytes contain zeros, which would otherwise end the string.
    // C8 00 00 00 is 200 with the low byte first, the version now written.
    expected += QByteArray("\xC8\x00\x00\x00", 4);
    EXPECT_EQ(Write(doc).left(kHeaderSize), expected);
}

TEST_F(FileFormat, EmptyPublicationIsHeaderCountZeroAndTail)
{
    EXPECT_EQ(Write(doc), Fixture(QStringLiteral("publication-empty.kvdf")));
}

// The small publication built in memory writes the hand-written bytes: class
// tags with schema and name, the back-reference word 0x8001 for the second
// rectangle, the records with page-relative rectangles, and the tail.
TEST_F(FileFormat, SmallPublicationWritesClassTagsRecordsAndTail)
{
    // In memory the page corner lies at 50, 50, and the file counts from the corner. This
    // rectangle is therefore stored as 100, 50, 300, 150 and the next one as 0, 0, 100, 100.
    auto* first = new CRectangle(QPoint(150, 100), QPoint(350, 200));
    first->m_clrLine = 0xFF000000;
    first->m_clrFill = 0xFFFF0000;
    first->m_clrFill2 = 0xFF0000FF;
    first->m_nLineWidth = 1;
    first->m_nFillPattern = 1;
    first->m_nPage = 1;

    auto* second = new CRectangle(QPoint(50, 50), QPoint(150, 150));   // at the page corner
    // The fields of this element get values that mostly differ from one another, so two fields
    // written in the wrong order would change the bytes.
    second->m_clrLine = 0xFF000000;
    second->m_clrFill = 0xFF604020;
    second->m_clrFill2 = 0xFF00FF00;
    second->m_nDashStyle = 1;
    second->m_nReserved = 7;
    second->m_nLineWidth = 3;
    second->m_nAngle = 45;
    second->m_nFillPattern = 26;
    second->m_nOpacity = 128;
    second->m_bShadow = 1;
    second->m_clrShadow = 0x302010;
    second->m_nShadowAlpha = 100;
    second->m_nShadowDX = 5;
    second->m_nShadowDY = 6;
    second->m_nPage = 2;

    auto* text = new CText(QPoint(70, 250), QPoint(470, 310));
    text->m_nHAlign = 0;
    text->m_nVAlign = 1;
    text->m_strText = QStringLiteral("Hello");
    text->m_clrText = 0xFFFF0000;
    LogFont lf;
    lf.lfFaceName = QStringLiteral("Arial");
    lf.lfHeight = 12;
    lf.lfPitchAndFamily = LogFont::FF_SWISS;
    lf.lfUnderline = 1;
    lf.lfWeight = LogFont::FW_BOLD;
    text->SetFont(lf);
    text->m_clrFill = 0xFFFFFFFF;
    text->m_clrFill2 = 0xFF0000FF;
    text->m_nFillPattern = 1;
    // The text has a fill colour and the flag for no fill at once: both are stored, so the colour
    // is not lost while the fill is off.
    text->m_bNoFill = 1;
    text->m_nShadowDX = 3;
    text->m_nShadowDY = 3;
    text->m_nPage = 1;

    doc.m_elements = {first, second, text};
    doc.m_nWidth = 600;
    doc.m_nHeight = 400;
    // The file stores the size times a thousand. The members are assigned directly here, so
    // nothing keeps the two forms in step and both are given.
    doc.m_nWidthX1000 = 600000;
    doc.m_nHeightX1000 = 400000;
    doc.m_nCategory = 7;
    // The second rectangle is on page 2, so the count must be at least 2: the reader refuses an
    // element past the last page.
    doc.m_nPageCount = 2;
    const std::vector<Placement> before = Placements(doc);

    EXPECT_EQ(Write(doc), Fixture(QStringLiteral("publication-small.kvdf")));
    // Page-relative positions belong in the file alone. After the write the elements must stand
    // where they stood before it.
    EXPECT_EQ(Placements(doc), before);
}

TEST_F(FileFormat, LongStringsTakeTheWordLengthAndWideTextTheWideForm)
{
    struct Case {
        QString descriptor;
        QByteArray stored;
    };
    const QString s255(255, QLatin1Char('a'));
    // One byte holds a length up to 254. FF says that a two-byte length follows, so 255 is stored
    // as FF FF 00. Text within Latin-1 takes one byte a character. Other text starts with FF FE
    // FF, then the number of characters, then two bytes each, low byte first: the first letter,
    // U+0141, becomes 41 01.
    const Case cases[] = {
        {QString(254, QLatin1Char('a')), char(254) + QByteArray(254, 'a')},
        {s255, QByteArray("\xFF\xFF\x00", 3) + QByteArray(255, 'a')},
        {QStringLiteral("Caf\u00E9"), QByteArray("\x04" "Caf\xE9")},
        {QStringLiteral("\u0141\u00F3d\u017A"), QByteArray("\xFF\xFE\xFF\x04\x41\x01\xF3\x00\x64\x00\x7A\x01", 12)},
    };
    for (const Case& c : cases) {
        // The descriptor is tried because its place can be counted from the end: four bytes of
        // page count follow it, so its stored form ends at size - 4.
        doc.m_strDataSource = c.descriptor;
        const QByteArray bytes = Write(doc);
        // The descriptor sits just before the page count at the end.
        EXPECT_EQ(bytes.mid(bytes.size() - 4 - c.stored.size(), c.stored.size()), c.stored)
            << c.descriptor.toStdString();
        EXPECT_EQ(bytes.right(4), Int32(1));
    }
}

// --- reading ------------------------------------------------------------------------------

TEST_F(FileFormat, SmallPublicationReadsWithPositionsShiftedAndKindsDerived)
{
    ASSERT_TRUE(Read(doc, Fixture(QStringLiteral("publication-small.kvdf"))));
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();

    // Ends the test when the number is wrong, since the lines below index the list.
    ASSERT_EQ(doc.m_elements.size(), 3);
    const CElement* first = doc.m_elements[0];
    const CElement* second = doc.m_elements[1];
    const CElement* text = doc.m_elements[2];
    EXPECT_STREQ(first->GetRuntimeClass()->m_lpszClassName, "CRectangle");
    EXPECT_STREQ(second->GetRuntimeClass()->m_lpszClassName, "CRectangle");
    EXPECT_STREQ(text->GetRuntimeClass()->m_lpszClassName, "CText");
    // The kinds are those SetElementKind gives for the class names, so the two rectangles agree
    // although the second names its class by a back-reference.
    EXPECT_EQ(first->m_nKind, kindRectangle);
    EXPECT_EQ(second->m_nKind, kindRectangle);
    EXPECT_EQ(text->m_nKind, kindText);

    // Stored as 100, 50, 300, 150: reading adds 50 to both axes, undoing what writing took off.
    EXPECT_EQ(first->GetRect(), ElementRect(150, 100, 350, 200));
    EXPECT_EQ(first->m_clrFill, 0xFFFF0000u);
    EXPECT_EQ(first->m_nPage, 1);
    EXPECT_EQ(second->GetRect(), ElementRect(50, 50, 150, 150));
    EXPECT_EQ(second->m_clrFill, 0xFF604020u);
    EXPECT_EQ(second->m_clrFill2, 0xFF00FF00u);
    EXPECT_EQ(second->m_nReserved, 7);
    EXPECT_EQ(second->m_nAngle, 45);
    EXPECT_EQ(second->m_nOpacity, 128);
    EXPECT_EQ(second->m_bShadow, 1);
    EXPECT_EQ(second->m_clrShadow, 0x302010u);
    EXPECT_EQ(second->m_nShadowAlpha, 100);
    EXPECT_EQ(second->m_nPage, 2);
    EXPECT_EQ(text->GetRect(), ElementRect(70, 250, 470, 310));
    EXPECT_EQ(text->m_strText, QStringLiteral("Hello"));
    EXPECT_EQ(text->m_nVAlign, 1);
    EXPECT_EQ(text->m_clrText, 0xFFFF0000u);
    EXPECT_EQ(text->GetLogFont().lfFaceName, QStringLiteral("Arial"));
    // 700 is the numeric value of FW_BOLD, with which this text was written in the test above.
    EXPECT_EQ(text->GetLogFont().lfWeight, 700);
    EXPECT_EQ(text->GetLogFont().lfUnderline, 1);

    EXPECT_EQ(doc.m_nWidth, 600);
    EXPECT_EQ(doc.m_nHeight, 400);
    EXPECT_EQ(doc.m_nWidthX1000, 600000);
    EXPECT_EQ(doc.m_nHeightX1000, 400000);
    EXPECT_EQ(doc.m_nSheetWidth, 850);
    EXPECT_EQ(doc.m_nSheetHeight, 1100);
    EXPECT_EQ(doc.m_nCategory, 7);
    EXPECT_TRUE(doc.m_strDataSource.isEmpty());
    EXPECT_EQ(doc.m_nPageCount, 2);
    EXPECT_EQ(g_nFileVersion, 200);
}

TEST_F(FileFormat, MixedPublicationReadsEveryKindOfRecord)
{
    // Takes the place of the real data source and has to be installed before the read, as
    // reconnecting is part of it. The record count of 2 includes the row with the field name.
    DataSourceReconnect::Install([](const QString&, DataSourceRecords& r) {
        r.rows = {{QStringLiteral("Name")}, {QStringLiteral("Ann")}};
        r.nRecordCount = 2;
        r.nFieldCount = 1;
        return true;
    });
    ASSERT_TRUE(Read(doc, Fixture(QStringLiteral("publication-mixed.kvdf"))));
    ASSERT_EQ(doc.m_elements.size(), 5);
    // One kind for each stored record, in file order. Backgrounds, lines, pictures and text have
    // different data behind the common block, so a record read to the wrong length would spoil
    // those after it.
    const quint16 kinds[] = {kindBkColor, kindLine, kindFreehandLine, kindPicture, kindDbText};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.m_elements[i]->m_nKind, kinds[i]) << i;

    EXPECT_EQ(doc.m_elements[0]->GetRect(), ElementRect(50, 50, 900, 1150));
    EXPECT_EQ(doc.m_elements[1]->m_nLineDir, 3);
    // The points move with the rectangle.
    const auto* line = dynamic_cast<const CFreehandLine*>(doc.m_elements[2]);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->m_nCount, 3);
    EXPECT_EQ(line->GetRect(), ElementRect(60, 70, 80, 80));
    // The points are shifted by 50 together with the rectangle and keep their fractions: a stored
    // 20.5 becomes 70.5.
    EXPECT_EQ(line->m_pPoints[0].x, 60.0f);
    EXPECT_EQ(line->m_pPoints[0].y, 70.5f);
    EXPECT_EQ(line->m_pPoints[1].x, 80.25f);
    const auto* picture = dynamic_cast<const CQdImage*>(doc.m_elements[3]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_pImage.size(), QSize(2, 1));
    EXPECT_EQ(picture->m_pImage.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(picture->m_bTransparent, 1);
    EXPECT_EQ(doc.m_elements[4]->m_strText, QStringLiteral("\u0141\u00F3d\u017A"));
    EXPECT_EQ(doc.m_elements[4]->m_strDbField, QStringLiteral("0-2"));

    EXPECT_EQ(doc.m_nSheetWidth, 1100);
    EXPECT_EQ(doc.m_nSheetHeight, 850);
    EXPECT_EQ(doc.m_nCategory, 99);
    // The stored data source is reconnected and its records taken over.
    EXPECT_EQ(doc.m_strDataSource, QStringLiteral("list.csv|,|1"));
    EXPECT_EQ(doc.m_nRecordCount, 2);
    EXPECT_EQ(doc.m_nFieldCount, 1);
    // Size is checked first, because the next line takes the row at index 1.
    ASSERT_EQ(doc.m_ppRecords.size(), 2);
    EXPECT_EQ(doc.m_ppRecords[1], QStringList{QStringLiteral("Ann")});
    EXPECT_TRUE(messages.Requests().isEmpty());
}

TEST_F(FileFormat, ADataSourceThatCannotBeReachedIsReportedAndKept)
{
    QString seen;
    // Records the descriptor and reports failure, as an unreachable source would.
    DataSourceReconnect::Install([&seen](const QString& descriptor, DataSourceRecords&) {
        seen = descriptor;
        return false;
    });
    // The read still succeeds. A lost data source costs the records but not the publication, whose
    // five elements are checked below.
    ASSERT_TRUE(Read(doc, Fixture(QStringLiteral("publication-mixed.kvdf"))));
    EXPECT_EQ(seen, QStringLiteral("list.csv|,|1"));
    ASSERT_EQ(messages.Requests().size(), 1);
    EXPECT_EQ(messages.Requests()[0].text, CLumettoDoc::kReconnectMessage);
    EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_OK));
    // The descriptor stays in the document, so the next save keeps the link to the source, and the
    // record count stays at the -1 of a new document.
    EXPECT_EQ(doc.m_strDataSource, QStringLiteral("list.csv|,|1"));
    EXPECT_EQ(doc.m_nRecordCount, -1);
    EXPECT_EQ(doc.m_elements.size(), 5);
}

TEST_F(FileFormat, AnAccessPasswordFromAnOlderFileIsNotWrittenAgain)
{
    CLumettoDoc withPassword;
    withPassword.m_strDataSource = QStringLiteral(
        "type=accessdb::conn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/shop.mdb;"
        "Jet OLEDB:Database Password=secret;::sqlstring={?SELECT * FROM [T]?}");
    const QByteArray bytes = Write(withPassword);
    // The descriptor is plain ASCII and is stored with one byte a character, so a search of the
    // raw bytes would find the value if it were there.
    EXPECT_FALSE(bytes.contains("secret"));
    // The key stays with an empty value, so the rest of the descriptor keeps its form and can
    // still be parsed by its keys.
    EXPECT_TRUE(bytes.contains("Jet OLEDB:Database Password=;"));
    // The descriptor in memory is left as it was read.
    EXPECT_TRUE(withPassword.m_strDataSource.contains(QStringLiteral("secret")));
}

TEST_F(FileFormat, RewritingAFileReadGivesTheSameBytesAndMovesNothing)
{
    // The mixed file names a data source. A handler that fails keeps the test independent of one,
    // and the descriptor is written back even so.
    DataSourceReconnect::Install([](const QString&, DataSourceRecords&) { return false; });
    for (const QString& name : {QStringLiteral("publication-empty.kvdf"), QStringLiteral("publication-small.kvdf"),
                                QStringLiteral("publication-mixed.kvdf")}) {
        CLumettoDoc read;
        const QByteArray bytes = Fixture(name);
        ASSERT_TRUE(Read(read, bytes)) << name.toStdString();
        const std::vector<Placement> before = Placements(read);
        // The older fixture is not in the list, because it is saved in the current layout and
        // cannot give the same bytes.
        EXPECT_EQ(Write(read), bytes) << name.toStdString();
        EXPECT_EQ(Placements(read), before) << name.toStdString();
    }
}

TEST_F(FileFormat, PageSizesStoredTimesAThousandRoundToTheNearest)
{
    struct Case {
        qint32 stored;
        int size;
    };
    // The stored value is divided by a thousand and rounded, with halves going up: 425499 gives
    // 425 and 425500 gives 426.
    const Case cases[] = {
        {850000, 850}, {425499, 425}, {425500, 426}, {425999, 426}, {5000, 5}, {2500499, 2500},
    };
    for (const Case& c : cases) {
        QByteArray bytes = Fixture(QStringLiteral("publication-empty.kvdf"));
        // With no records the sizes follow the count word directly: width at 35 + 2 = 37, height
        // four bytes later at 41.
        PutInt32(bytes, kHeaderSize + 2, c.stored);
        PutInt32(bytes, kHeaderSize + 6, c.stored);
        CLumettoDoc read;
        ASSERT_TRUE(Read(read, bytes)) << c.stored;
        EXPECT_EQ(read.m_nWidth, c.size) << c.stored;
        EXPECT_EQ(read.m_nHeight, c.size) << c.stored;
        // The value times a thousand has to be kept beside the rounded size. Writing 425 x 1000
        // for a file that held 425499 would change it on each open and save.
        EXPECT_EQ(read.m_nWidthX1000, c.stored);
        // The stored value is written back as it was read.
        EXPECT_EQ(Write(read), bytes);
    }
}

TEST_F(FileFormat, ALabelFileOpensLikeAPublication)
{
    QByteArray bytes = Fixture(QStringLiteral("publication-small.kvdf"));
    // The tag has four characters like the one it replaces, so its length byte and the offsets
    // behind it still hold.
    bytes.replace(kTagOffset, 4, "lblf");
    ASSERT_TRUE(Read(doc, bytes));
    EXPECT_EQ(doc.m_elements.size(), 3);
    EXPECT_EQ(doc.m_nPageCount, 2);
    EXPECT_TRUE(messages.Requests().isEmpty());
    // It is saved as a publication.
    EXPECT_EQ(Write(doc), Fixture(QStringLiteral("publication-small.kvdf")));
}

TEST_F(FileFormat, AnyOtherKindTagIsRefusedWithItsMessage)
{
    // The tag is compared with case, so "KVDF" is refused like an unknown one.
    for (const QByteArray& tag : {QByteArray("kvdt"), QByteArray("KVDF"), QByteArray("xxxx")}) {
        messages.Clear();
        QByteArray bytes = Fixture(QStringLiteral("publication-small.kvdf"));
        bytes.replace(kTagOffset, 4, tag);
        CArchive ar(bytes);
        CLumettoDoc read;
        // The header check reports the wrong tag by its result. Across this call and the opening
        // below there must be just one message.
        EXPECT_FALSE(read.SerializeHeader(ar));

        const QString path = SaveTemp(QStringLiteral("wrong.kvdf"), bytes);
        EXPECT_FALSE(read.OnOpenDocument(path));
        ASSERT_EQ(messages.Requests().size(), 1) << tag.constData();
        EXPECT_EQ(messages.Requests()[0].text, CLumettoDoc::kWrongFormatMessage);
        EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_OK));
        // Refused at the header, so no element may have reached the document.
        EXPECT_TRUE(read.m_elements.isEmpty());
    }
}

TEST_F(FileFormat, OlderFileUsesItsOwnLayoutAndTail)
{
    // Set to a value that is neither version, so the check for 200 further down shows that reading
    // set it, even though the file itself is of the older version.
    g_nFileVersion = 0;
    ASSERT_TRUE(Read(doc, Fixture(QStringLiteral("publication-v199.kvdf"))));

    // The message about the earlier version, once.
    ASSERT_EQ(messages.Requests().size(), 1);
    EXPECT_EQ(messages.Requests()[0].text, CLumettoDoc::kOlderVersionMessage);
    EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_OK));
    EXPECT_EQ(g_nFileVersion, 200);

    ASSERT_EQ(doc.m_elements.size(), 2);
    const CElement* rect = doc.m_elements[0];
    const CElement* text = doc.m_elements[1];
    EXPECT_EQ(rect->m_nKind, kindRectangle);
    EXPECT_EQ(text->m_nKind, kindText);
    // Every element on page 1, shifted into the in-memory form.
    EXPECT_EQ(rect->m_nPage, 1);
    EXPECT_EQ(text->m_nPage, 1);
    // The older records are page-relative as well: 10, 20, 110, 120 in the file becomes 60, 70,
    // 160, 170.
    EXPECT_EQ(rect->GetRect(), ElementRect(60, 70, 160, 170));
    EXPECT_EQ(text->GetRect(), ElementRect(80, 90, 250, 150));
    EXPECT_EQ(rect->m_clrFill, 0xFF00FF00u);
    EXPECT_EQ(rect->m_nLineWidth, 2);
    // No opacity or shadow in the older records: defaults.
    EXPECT_EQ(rect->m_nOpacity, 255);
    EXPECT_EQ(rect->m_bShadow, 0);
    EXPECT_EQ(text->m_strText, QStringLiteral("Old"));
    EXPECT_EQ(text->m_nHAlign, 2);
    EXPECT_TRUE(text->m_strDbField.isEmpty());
    EXPECT_EQ(text->GetLogFont().lfFaceName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(text->GetLogFont().lfItalic, 1);

    // The older tail: size in hundredths, category renumbered (5 -> 7),
    // nothing else from the file.
    EXPECT_EQ(doc.m_nWidth, 425);
    EXPECT_EQ(doc.m_nHeight, 550);
    EXPECT_EQ(doc.m_nWidthX1000, 425000);
    EXPECT_EQ(doc.m_nHeightX1000, 550000);
    EXPECT_EQ(doc.m_nCategory, 7);
    // The older tail has no sheet size, so the default of a new document stays, and so does the
    // page count of 1.
    EXPECT_EQ(doc.m_nSheetWidth, 850);
    EXPECT_EQ(doc.m_nPageCount, 1);

    // The next save writes the current version and layout, which reads back
    // without the message.
    const QByteArray saved = Write(doc);
    // The version written is the current one and not the one the file came with, so a file is
    // converted by its first save.
    EXPECT_EQ(saved.mid(kVersionOffset, 4), Int32(200));
    messages.Clear();
    // Reading the converted file into a second document shows that nothing taken from the older
    // layout was lost on the way: positions, category and text agree.
    CLumettoDoc again;
    ASSERT_TRUE(Read(again, saved));
    EXPECT_TRUE(messages.Requests().isEmpty());
    EXPECT_EQ(Placements(again), Placements(doc));
    EXPECT_EQ(again.m_nCategory, 7);
    EXPECT_EQ(again.m_elements[1]->m_strText, QStringLiteral("Old"));
}

// File > Open reads under the wait cursor (a busy page takes a moment); a
// message the reading shows has the arrow, and the arrow is back after.
TEST_F(FileFormat, OpeningReadsUnderTheWaitCursor)
{
    // No override cursor is a null pointer, which is reported as the arrow, the same as any shape
    // other than the wait cursor.
    const auto cursorNow = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral("wait") : QStringLiteral("arrow");
    };
    QStringList atMessages;
    // Takes the place of the fixture's recorder, so messages go to the local list together with
    // the cursor shown at that moment. The earlier responder is kept and put back at the end,
    // since this one refers to locals.
    const MessageBoxResponder before = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        atMessages << cursorNow() + QStringLiteral(": ") + r.text.section(QLatin1Char('\n'), 0, 0);
        return DefaultAnswer(r.type);
    });

    const QString path = folder.filePath(QStringLiteral("busy.kvdf"));
    {
        CLumettoDoc saved;
        // The probe element notes the cursor when its record is handled, which lets the test look
        // into the middle of a read.
        saved.m_elements = {new WaitCursorProbe(1, {100, 100, 200, 200})};
        ASSERT_TRUE(saved.OnSaveDocument(path));
    }
    // The list is shared by the probes, so whatever saving left in it is cleared before the open
    // that is being checked.
    WaitCursorProbe::Seen().clear();
    CLumettoDoc opened;
    EXPECT_TRUE(opened.OnOpenDocument(path));
    // One entry: the record was read a single time, under the wait cursor.
    EXPECT_EQ(WaitCursorProbe::Seen(), QStringList{QStringLiteral("read: wait")});
    // Null and not just an arrow shape: each cursor that was set has been taken off again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(atMessages.isEmpty()) << atMessages.join(QLatin1Char('|')).toStdString();

    // An older file's message while it is read.
    const QString older = SaveTemp(QStringLiteral("older.kvdf"), Fixture(QStringLiteral("publication-v199.kvdf")));
    CLumettoDoc olderDoc;
    EXPECT_TRUE(olderDoc.OnOpenDocument(older));
    // The wait cursor was lifted for the message, though the read that raised it had begun under
    // it.
    EXPECT_EQ(atMessages, QStringList{QStringLiteral("arrow: ") + CLumettoDoc::kOlderVersionMessage.section(QLatin1Char('\n'), 0, 0)});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetMessageBoxResponder(before);
}

TEST_F(FileFormat, OlderCategoriesAreRenumbered)
{
    // 0 to 5 are mapped to new numbers and the rest pass through. Old 5 and old 7 both end as 7,
    // so the step cannot be undone and must not be applied to a file already in the current
    // layout.
    const std::pair<qint32, int> cases[] = {{0, 3}, {1, 2}, {2, 6}, {3, 0}, {4, 1}, {5, 7},
                                            {6, 12}, {7, 7}, {12, 12}, {99, 99}};
    for (const auto& [old, now] : cases) {
        QByteArray bytes = Fixture(QStringLiteral("publication-v199.kvdf"));
        // The category is the last value of an older file, so it sits in its final four bytes.
        PutInt32(bytes, bytes.size() - 4, old);
        CLumettoDoc read;
        ASSERT_TRUE(Read(read, bytes)) << old;
        EXPECT_EQ(read.m_nCategory, now) << old;
    }
}

// --- damaged files ------------------------------------------------------------------------

TEST_F(FileFormat, EveryTruncationIsRefusedAndLeavesTheDocumentAsItWas)
{
    ASSERT_TRUE(Read(doc, Fixture(QStringLiteral("publication-small.kvdf"))));
    // Keeps the pointers as well as the bytes: a reader that threw the elements away and built
    // equal ones would pass the second check but not the first.
    const QList<CElement*> elements = doc.m_elements;
    const QByteArray state = Write(doc);
    messages.Clear();
    for (const QString& name : kFixtures) {
        const QByteArray bytes = Fixture(name);
        // Runs from no bytes at all to one byte short of the whole file. Even the last byte of the
        // page count is needed for the read to succeed.
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            QString error;
            ASSERT_FALSE(Read(doc, bytes.left(n), &error)) << name.toStdString() << " cut at " << n;
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // Checked once after the loops, which is enough: a change made by one of the cut files would
    // still be there.
    EXPECT_EQ(doc.m_elements, elements);
    EXPECT_EQ(Write(doc), state);
    // This also covers the older fixture. Its message about the earlier version may appear only
    // for a file read to its end, so a cut one gives its reason through the error string alone.
    EXPECT_TRUE(messages.Requests().isEmpty());
}

// The publication fuzz target opens its input as File Open does: from the
// file, through the archive's 64 KB window over it. Its seeds larger than
// the window (picture rows across the window's edge, a row read straight
// into place, a string longer than the window) open as they read from
// memory; cut short anywhere past the first window, they are refused whole
// with File Open's message.
TEST_F(FileFormat, TheFuzzTargetOpensItsInputAsFileOpenDoes)
{
    constexpr qsizetype kWindow = 64 * 1024;
    const QDir corpus(QStringLiteral(PRESSMOOR_FUZZ_CORPUS "/publication"));
    int larger = 0;
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        const QByteArray bytes = ReadWhole(corpus.filePath(name));
        // Inputs that fit into one window never make the archive load a second one, so they say
        // nothing about its edge.
        if (bytes.size() <= kWindow)
            continue;
        SCOPED_TRACE(name.toStdString());
        ++larger;
        CLumettoDoc fromMemory;
        // Reading from memory has no window, so this result is what the file-based road is
        // measured against.
        ASSERT_TRUE(Read(fromMemory, bytes));
        messages.Clear();
        CLumettoDoc opened;
        ASSERT_TRUE(FuzzOpenPublication(opened, bytes)) << messages.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages.Texts().isEmpty());
        EXPECT_EQ(opened.m_elements.size(), fromMemory.m_elements.size());
        // Writing the opened document gives the input back byte for byte, which covers the picture
        // rows and strings that crossed the edge of the window.
        EXPECT_EQ(Write(opened), bytes);
        // Cuts one byte before the window's edge, on it and one byte past it, then halfway through
        // the rest and one byte before the end.
        for (const qsizetype cut : {kWindow - 1, kWindow, kWindow + 1, (kWindow + bytes.size()) / 2, bytes.size() - 1}) {
            messages.Clear();
            CLumettoDoc refused;
            EXPECT_FALSE(FuzzOpenPublication(refused, bytes.left(cut))) << cut;
            EXPECT_TRUE(refused.m_elements.isEmpty()) << cut;
            ASSERT_EQ(messages.Texts().size(), 1) << cut;
            EXPECT_TRUE(messages.Texts()[0].contains(QLatin1String(".kvdf\" is damaged or incomplete and cannot be opened.")))
                << messages.Texts()[0].toStdString();
        }
    }
    // Without a seed larger than the window the loop would pass having tested nothing.
    EXPECT_GT(larger, 0);
}

TEST_F(FileFormat, ImpossibleCountsSizesAndReferencesAreRefused)
{
    const QByteArray small = Fixture(QStringLiteral("publication-small.kvdf"));
    const QByteArray mixed = Fixture(QStringLiteral("publication-mixed.kvdf"));
    // The tail of the small file has a fixed length because its descriptor is empty: four sizes of
    // 4 bytes, 4 more for the category, 1 for the descriptor's length and 4 for the page count
    // make 25.
    const qsizetype tail = small.size() - 25;          // width x 1000 in the small file
    // After the count word come the class tag (2), the schema (2), the name's length (2) and the
    // 10 letters of "CRectangle", together 16. The first record therefore starts at 35 + 2 + 16 =
    // 53.
    const qsizetype firstRecord = kHeaderSize + 2 + 16;  // after count, tag, schema, name
    // The class name is searched for and its 8 letters skipped, which gives the start of the
    // record behind it.
    const qsizetype picture = mixed.indexOf("CQdImage") + 8;
    // The block common to the elements takes 77 bytes and ends with the page number, at record
    // offset 73. What belongs to the class alone, here the picture's width and height, starts
    // right after it.
    const qsizetype pictureSize = picture + 77;          // its pixel width, after the common block
    // 13 is the length of "CFreehandLine" and 77 the common block, so this is where the number of
    // points is stored.
    const qsizetype points = mixed.indexOf("CFreehandLine") + 13 + 77;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Works on a copy and overwrites as many bytes as it is given, so the file keeps its length
    // and one damaged value is tested at a time.
    auto patched = [](QByteArray bytes, qsizetype offset, const QByteArray& with) {
        bytes.replace(offset, with.size(), with);
        return bytes;
    };
    // Back-references have the top bit set: 0x8001 is the file's first class, so 0x8009 names
    // none, and 0x0002 without the bit points to an object. Page 2 is found by the FF FF of the
    // next new class behind it. Sizes are in thousandths of a unit at 100 units an inch, so
    // 3000000 is 30 inches. The descriptor's length byte is set to 0x30, 48 characters, with 4
    // bytes left.
    const Case cases[] = {
        {"count far past the end", patched(small, kHeaderSize, QByteArray("\xFF\xFF\xFF\xFF\xFF\x7F", 6))},
        {"count of 40000", patched(small, kHeaderSize, QByteArray("\x40\x9C", 2))},
        {"class name too long", patched(small, kHeaderSize + 6, QByteArray("\xFF\xFF", 2))},
        {"unknown class", patched(small, kHeaderSize + 8, "CRectangly")},
        {"wrong schema", patched(small, kHeaderSize + 4, QByteArray("\x01\x00", 2))},
        {"empty entry", patched(small, small.indexOf(QByteArray("\x01\x80", 2)), QByteArray("\x00\x00", 2))},
        {"reference to an object", patched(small, small.indexOf(QByteArray("\x01\x80", 2)), QByteArray("\x02\x00", 2))},
        {"reference to no class", patched(small, small.indexOf(QByteArray("\x01\x80", 2)), QByteArray("\x09\x80", 2))},
        {"string length far past the end", patched(small, small.indexOf("Hello") - 1, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7))},
        {"wide string length far past the end", patched(mixed, mixed.indexOf(QByteArray("\xFF\xFE\xFF\x04", 4)) + 3, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7))},
        {"huge picture", patched(mixed, pictureSize, Int32(0x7FFFFFFF) + Int32(0x7FFFFFFF))},
        {"picture larger than the data", patched(mixed, pictureSize, Int32(4000) + Int32(4000))},
        {"negative point count", patched(mixed, points, Int32(-1))},
        {"point count far past the end", patched(mixed, points, Int32(0x10000000))},
        {"rectangle far off the page", patched(small, firstRecord + 16, Int32(0x7FFFFFF0))},
        {"negative rectangle far off", patched(small, firstRecord + 20, Int32(-0x7FFFFFF0))},
        {"element past the last page", patched(small, small.indexOf(QByteArray("\x02\x00\x00\x00\xFF\xFF", 6)), Int32(3))},
        {"element on page 0", patched(small, firstRecord + 73, Int32(0))},
        {"page width 0", patched(small, tail, Int32(0))},
        {"negative page width", patched(small, tail, Int32(-850000))},
        {"page width of 30 inches", patched(small, tail, Int32(3000000))},
        {"page height of 2^31 - 1", patched(small, tail + 4, Int32(0x7FFFFFFF))},
        {"sheet width 0", patched(small, tail + 8, Int32(0))},
        {"sheet height negative", patched(small, tail + 12, Int32(-1))},
        {"page count 0", patched(small, small.size() - 4, Int32(0))},
        {"page count 41", patched(small, small.size() - 4, Int32(41))},
        {"page count negative", patched(small, small.size() - 4, Int32(-2))},
        {"descriptor longer than the data", patched(small, small.size() - 5, QByteArray("\x30", 1))},
    };
    ASSERT_TRUE(Read(doc, small));
    const QList<CElement*> elements = doc.m_elements;
    // The document holds a good publication before the damaged files are opened into it, so each
    // refusal can be checked for changing neither its elements nor its bytes.
    const QByteArray state = Write(doc);
    for (const Case& c : cases) {
        // Catches a patch that wrote the bytes already there, which would test an undamaged file.
        ASSERT_NE(c.bytes, small) << c.what;
        messages.Clear();
        const QString path = SaveTemp(QStringLiteral("damaged.kvdf"), c.bytes);
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.what;
        ASSERT_EQ(messages.Requests().size(), 1) << c.what;
        EXPECT_TRUE(messages.Requests()[0].text.contains(QStringLiteral("damaged"))) << c.what;
        // The message names the file, so a user opening several knows which one it is about.
        EXPECT_TRUE(messages.Requests()[0].text.contains(QStringLiteral("damaged.kvdf"))) << c.what;
        EXPECT_EQ(doc.m_elements, elements) << c.what;
        EXPECT_EQ(Write(doc), state) << c.what;
    }
}

TEST_F(FileFormat, SeededMutationsEitherReadWholeOrChangeNothing)
{
    DataSourceReconnect::Install([](const QString&, DataSourceRecords&) { return false; });
    // A fixed seed with a generator whose sequence the standard defines, so a failure comes back
    // on the next run with the same round number.
    std::mt19937 random(20240601);
    ASSERT_TRUE(Read(doc, Fixture(QStringLiteral("publication-small.kvdf"))));
    int refused = 0;
    for (const QString& name : kFixtures) {
        const QByteArray original = Fixture(name);
        for (int round = 0; round < 100; ++round) {
            QByteArray bytes = original;
            // One to four bytes are changed, at places that may repeat. Few changes leave most of
            // the file intact, so the damage reaches the reader's later steps too.
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
                bytes[qsizetype(random() % quint32(bytes.size()))] = char(random() & 0xFF);
            // Taken anew in each round, because a mutation that still reads replaces the
            // document's content and becomes the state the next refusal must keep.
            const QList<CElement*> elements = doc.m_elements;
            const QByteArray state = Write(doc);
            if (Read(doc, bytes)) {
                // What was read is whole: it writes and reads back.
                CLumettoDoc again;
                // A changed colour or coordinate can be a valid file. What the reader accepts must
                // then be something the writer can store and the reader takes again.
                EXPECT_TRUE(Read(again, Write(doc))) << name.toStdString() << " round " << round;
            } else {
                ++refused;
                ASSERT_EQ(doc.m_elements, elements) << name.toStdString() << " round " << round;
                ASSERT_EQ(Write(doc), state) << name.toStdString() << " round " << round;
            }
        }
    }
    // Makes sure the refusing branch ran at least once.
    EXPECT_GT(refused, 0);
}

// --- saving ---------------------------------------------------------------------------------

TEST_F(FileFormat, SavingLeavesEveryPositionExactlyAsItWas)
{
    // This rectangle starts at 10, 20, left of and above the page corner at 50, 50, so it is
    // stored with negative numbers, -40 and -30.
    doc.m_elements = {FractionalLine(), new CRectangle(QPoint(10, 20), QPoint(40, 45))};
    // The page must be set by hand for an element appended directly: a file with an element on
    // page 0 is refused when it is read back.
    doc.m_elements[1]->m_nPage = 1;
    const std::vector<Placement> before = Placements(doc);
    const QByteArray bytes = Write(doc);
    EXPECT_EQ(Placements(doc), before);
    // The file holds page-relative positions.
    CLumettoDoc read;
    ASSERT_TRUE(Read(read, bytes));
    EXPECT_EQ(read.m_elements[1]->GetRect(), ElementRect(10, 20, 40, 45));
}

TEST_F(FileFormat, AFullDeviceFailsTheWriteAndMovesNothing)
{
    doc.m_elements = {FractionalLine(), LargePicture()};
    const std::vector<Placement> before = Placements(doc);
    // 0 fails at the first byte, 100 leaves room for the 35 bytes of the header and little more,
    // and 70000 ends inside the picture, whose pixels take 160,000. Failing at different depths
    // shows that the positions are unharmed wherever the write stops.
    for (qint64 capacity : {qint64(0), qint64(100), qint64(70000)}) {
        FullDevice device(capacity);
        QString error;
        EXPECT_FALSE(doc.WriteToDevice(device, &error)) << capacity;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Placements(doc), before) << capacity;
    }
}

TEST_F(FileFormat, AFailedSaveKeepsTheEarlierFileAndSaysSo)
{
    const QString path = folder.filePath(QStringLiteral("kept.kvdf"));
    doc.m_elements = {new CRectangle(QPoint(60, 60), QPoint(100, 100))};
    doc.m_elements[0]->m_nPage = 1;
    // A good save comes first, so that there is an earlier file the failed one could destroy.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const QByteArray earlier = ReadWhole(path);

    // The disk fails in the middle of the records.
    doc.m_elements.append(FractionalLine());
    // Placed behind two elements that can be written, so the save fails when part of the
    // publication has already gone out.
    doc.m_elements.append(new FailingElement);
    doc.m_elements.last()->m_nPage = 1;
    // Appending to the list directly does not mark the document, so the flag is set here for the
    // check that a failed save leaves it set.
    doc.SetModifiedFlag(true);
    const std::vector<Placement> before = Placements(doc);
    messages.Clear();
    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_EQ(ReadWhole(path), earlier);
    // The earlier file is the folder's one entry: whatever the failed save had begun to write has
    // been removed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.kvdf")});
    ASSERT_EQ(messages.Requests().size(), 1);
    EXPECT_TRUE(messages.Requests()[0].text.contains(QStringLiteral("kept.kvdf")));
    EXPECT_TRUE(messages.Requests()[0].text.contains(QStringLiteral("left as it was")));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Placements(doc), before);

    // A target that is a folder, or in a folder that does not exist.
    for (const QString& target : {folder.path(), folder.filePath(QStringLiteral("none/x.kvdf"))}) {
        messages.Clear();
        EXPECT_FALSE(doc.OnSaveDocument(target)) << target.toStdString();
        EXPECT_EQ(messages.Requests().size(), 1);
        // Still modified, so the changes are not taken for saved.
        EXPECT_TRUE(doc.IsModified());
    }
    // The folder named in the path is not created on the way to failing.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("none"))));
}

TEST_F(FileFormat, SaveDialogProposesThePathTitleOrUntitled)
{
    struct Case {
        QString title;
        QString proposed;
    };
    const Case cases[] = {
        {QStringLiteral("Flyer"), QStringLiteral("Flyer")},
        {QStringLiteral("50% off"), QStringLiteral("Untitled")},
        {QStringLiteral("Sale #2"), QStringLiteral("Untitled")},
        {QStringLiteral("a;b"), QStringLiteral("Untitled")},
        {QStringLiteral("a/b"), QStringLiteral("Untitled")},
        {QStringLiteral("a\\b"), QStringLiteral("Untitled")},
    };
    FileDialogRequest seen;
    SetFileDialogResponder([&seen](const FileDialogRequest& r) {
        seen = r;
        // Cancelling makes DoSave return false, which lets the loop look at what was proposed
        // without writing a file.
        return FileDialogResult{};   // cancelled
    });
    for (const Case& c : cases) {
        doc.SetTitle(c.title);
        EXPECT_EQ(doc.ProposedSaveName(true), c.proposed) << c.title.toStdString();
        EXPECT_FALSE(doc.DoSave(QString()));
        EXPECT_EQ(seen.initialPath, c.proposed);
    }
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.filter, QStringLiteral("Pressmoor Publications (*.kvdf)|*.kvdf; |All Files (*.*)|*.*|"));
    EXPECT_EQ(seen.filterIndex, 1);
    EXPECT_EQ(seen.defaultExtension, QStringLiteral("kvdf"));
    EXPECT_TRUE(seen.overwritePrompt);
    // Save a Copy proposes no title; a saved publication proposes its path.
    EXPECT_TRUE(doc.ProposedSaveName(false).isEmpty());
    doc.SetPathName(folder.filePath(QStringLiteral("mine.kvdf")));
    // Once there is a path it is proposed whole, even where no title would be offered.
    EXPECT_EQ(doc.ProposedSaveName(false), folder.filePath(QStringLiteral("mine.kvdf")));
    EXPECT_TRUE(messages.Requests().isEmpty());
}

TEST_F(FileFormat, SaveAsTakesTheChosenPathAndSaveCopyKeepsTheDocumentAsItWas)
{
    CLumettoApp app;
    // Without an application object the title is proposed alone, as in the test above. With one it
    // is placed in this folder.
    app.m_strDocumentPath = folder.path();
    const QString chosen = folder.filePath(QStringLiteral("chosen.kvdf"));
    FileDialogRequest seen;
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        seen = r;
        return FileDialogResult{true, chosen, 1};
    });
    doc.SetTitle(QStringLiteral("Untitled1"));
    // Set so that the cleared flag after the save is the work of the save.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.DoSave(QString()));
    EXPECT_EQ(seen.initialPath, QDir(folder.path()).filePath(QStringLiteral("Untitled1")));
    EXPECT_EQ(ReadWhole(chosen), Fixture(QStringLiteral("publication-empty.kvdf")));
    EXPECT_EQ(doc.GetPathName(), QFileInfo(chosen).absoluteFilePath());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("chosen.kvdf"));
    EXPECT_FALSE(doc.IsModified());
    // The member takes the full path of the saved file, although it started out as a folder.
    EXPECT_EQ(app.m_strDocumentPath, chosen);
    EXPECT_EQ(app.GetRecentFiles().value(0), QFileInfo(chosen).absoluteFilePath());

    // Without replace: the file is written, the document keeps its path and
    // its modified state.
    const QString copy = folder.filePath(QStringLiteral("copy.kvdf"));
    SetFileDialogResponder([&](const FileDialogRequest&) { return FileDialogResult{true, copy, 1}; });
    doc.SetModifiedFlag(true);
    // The second argument is the replace flag. With false the file is written, but the document
    // keeps its path, and it stays modified because its own file does not have the changes.
    ASSERT_TRUE(doc.DoSave(QString(), false));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(doc.GetPathName(), QFileInfo(chosen).absoluteFilePath());
    EXPECT_TRUE(doc.IsModified());

    // Save with a path asks nothing.
    int asked = 0;
    // Counts the calls, so a dialog that should not appear is noticed.
    SetFileDialogResponder([&](const FileDialogRequest&) { ++asked; return FileDialogResult{}; });
    EXPECT_TRUE(doc.DoFileSave());
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(doc.IsModified());

    // A failed Save As returns false and leaves the path as it was.
    SetFileDialogResponder([&](const FileDialogRequest&) { return FileDialogResult{true, folder.path(), 1}; });
    // The save just before cleared the flag, so it is set again to show that the failed one leaves
    // it.
    doc.SetModifiedFlag(true);
    // The chosen target is an existing folder, which cannot be written as a file.
    EXPECT_FALSE(doc.DoSave(QString()));
    EXPECT_EQ(doc.GetPathName(), QFileInfo(chosen).absoluteFilePath());
    EXPECT_TRUE(doc.IsModified());
}

// The same publication open in two windows (two instances of the program):
// a save over the file that the other one has saved since asks first, and
// No keeps the other one's file and this publication's changes. A change
// by another program counts too, a file restored with an older time as
// well; Save As elsewhere asks nothing.
TEST_F(FileFormat, SavingOverAFileChangedOnDiskAsksFirst)
{
    const QString path = folder.filePath(QStringLiteral("shared.kvdf"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // The path is set after opening, because DoFileSave writes to the document's own path and
    // would otherwise have to ask for one. The ASSERT inside leaves just the lambda, not the test.
    const auto open = [&path](CLumettoDoc& window) {
        ASSERT_TRUE(window.OnOpenDocument(path));
        window.SetPathName(path);
    };
    const auto edit = [](CLumettoDoc& window, int left) {
        // The left edge differs from call to call, so each edit makes different bytes and a file
        // can be recognised by who wrote it.
        auto* box = new CRectangle(QPoint(left, 60), QPoint(left + 40, 100));
        box->m_nPage = 1;
        window.m_elements.append(box);
        window.SetModifiedFlag(true);
    };
    const QString question = CLumettoDoc::kChangedOnDiskQuestion.arg(QDir::toNativeSeparators(path));
    CLumettoDoc first;
    CLumettoDoc second;
    // Both windows read the file before either saves. From here on each remembers the same state
    // of it.
    open(first);
    open(second);

    // The second window saves first: its file is the one it read.
    edit(second, 100);
    messages.Clear();
    ASSERT_TRUE(second.DoFileSave());
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(u'|').toStdString();
    const QByteArray secondsFile = ReadWhole(path);

    // The first window is asked; No saves nothing.
    edit(first, 200);
    messages.Answer(IDNO);
    EXPECT_FALSE(first.DoFileSave());
    ASSERT_EQ(messages.Texts(), QStringList{question});
    // No is the default button, so pressing Enter without reading keeps the other window's file.
    EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(ReadWhole(path), secondsFile);
    EXPECT_TRUE(first.IsModified());

    // Yes saves over it; the next save asks nothing, the file being the one
    // this window wrote.
    messages.Clear();
    messages.Answer(IDYES);
    EXPECT_TRUE(first.DoFileSave());
    EXPECT_EQ(messages.Texts(), QStringList{question});
    EXPECT_NE(ReadWhole(path), secondsFile);
    EXPECT_FALSE(first.IsModified());
    edit(first, 300);
    messages.Clear();
    // The save after a Yes must note the file it wrote as the known one, or the window would keep
    // asking about its own work.
    EXPECT_TRUE(first.DoFileSave());
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(u'|').toStdString();
    const QByteArray firstsFile = ReadWhole(path);

    // Another program writes the file in place, keeping its size, and
    // gives it back an older time.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Flipping the lowest bit of the last byte changes the content but not the length, so a
        // comparison of sizes alone would miss it.
        bytes[bytes.size() - 1] = char(bytes.back() ^ 1);
        // Reading moved the position to the end of the file. Without going back, the bytes would
        // be appended and the size would double.
        file.seek(0);
        file.write(bytes);
        file.close();
        // Opened again to set the time after the content has been written and closed, since
        // writing would give the file a new time. A time one day back defeats a check that looks
        // just for a newer file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    const QByteArray othersFile = ReadWhole(path);
    // Confirms the setup: had the size changed, the question below could have been raised by that
    // alone.
    ASSERT_EQ(othersFile.size(), firstsFile.size());
    edit(first, 400);
    messages.Clear();
    messages.Answer(IDNO);
    EXPECT_FALSE(first.DoFileSave());
    EXPECT_EQ(messages.Texts(), QStringList{question});
    EXPECT_EQ(ReadWhole(path), othersFile);

    // Save a Copy and Save As to another file ask nothing; after Save As the
    // file this window owns is the new one.
    const QString copy = folder.filePath(QStringLiteral("copy.kvdf"));
    const QString moved = folder.filePath(QStringLiteral("moved.kvdf"));
    messages.Clear();
    EXPECT_TRUE(first.DoSave(copy, false));
    EXPECT_TRUE(first.IsModified());
    // With replace set the window moves on to the new file. The next save, after one more edit,
    // goes there and finds the file as this window left it.
    EXPECT_TRUE(first.DoSave(moved, true));
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(u'|').toStdString();
    // The shared file still holds the other program's bytes, untouched by both saves.
    EXPECT_EQ(ReadWhole(path), othersFile);
    edit(first, 500);
    EXPECT_TRUE(first.DoFileSave());
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(u'|').toStdString();

    // A file that is gone has nothing to lose: saving writes it again.
    edit(second, 600);
    ASSERT_TRUE(QFile::remove(path));
    // The file this window last knew was overwritten by the other one since, yet nothing is asked:
    // with no file at the path there is nothing to overwrite.
    EXPECT_TRUE(second.DoFileSave());
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
}

// --- through the application ------------------------------------------------------------------

TEST_F(FileFormat, TheProgramOpensAPublicationFromTheCommandLineAndSavesItBackIdentical)
{
    // Keeps the settings the program reads and writes at start in a place of their own for the
    // length of the test.
    ScopedSettingsFolder settings;
    const QByteArray bytes = Fixture(QStringLiteral("publication-small.kvdf"));
    const QString path = SaveTemp(QStringLiteral("card.kvdf"), bytes);
    {
        CLumettoApp app;
        // The path is passed the way a command line argument would be.
        ASSERT_TRUE(app.InitInstance({path}));
        ASSERT_EQ(app.GetDocuments().size(), 1);
        CLumettoDoc* opened = app.GetDocuments().first();
        EXPECT_EQ(opened->GetPathName(), QFileInfo(path).absoluteFilePath());
        EXPECT_EQ(opened->m_elements.size(), 3);
        EXPECT_FALSE(opened->IsModified());
        // The design view took the zoom of a 6 x 4 inch page.
        ASSERT_NE(opened->GetView(), nullptr);
        // The page is 600 x 400. Its larger side is over 500 and not over 800, which gives 0.75,
        // so the zoom was set after the file's size was known and not for the default page, which
        // would give 0.5.
        EXPECT_FLOAT_EQ(opened->GetView()->GetZoom(), 0.75f);

        // The file is removed first, so the bytes compared below can only have been written by
        // this save.
        QFile::remove(path);
        EXPECT_TRUE(opened->DoFileSave());
        EXPECT_EQ(ReadWhole(path), bytes);
        EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();

        // A second file through File Open's road.
        CLumettoDoc* second = app.OpenDocumentFile(SaveTemp(QStringLiteral("old.kvdf"),
                                                            Fixture(QStringLiteral("publication-v199.kvdf"))));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(app.GetDocuments().size(), 2);
        // One message in all: the current file raised none, the older one its note about the
        // earlier version.
        EXPECT_EQ(messages.Requests().size(), 1);   // the earlier-version message
    }
}

TEST_F(FileFormat, TheProgramOpensNoWindowForAFileThatIsNotAPublication)
{
    ScopedSettingsFolder settings;
    QByteArray bytes = Fixture(QStringLiteral("publication-small.kvdf"));
    bytes.replace(kTagOffset, 4, "abcd");
    const QString wrong = SaveTemp(QStringLiteral("wrong.kvdf"), bytes);
    const QString damaged = SaveTemp(QStringLiteral("damaged.kvdf"), Fixture(QStringLiteral("publication-small.kvdf")).left(200));
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // Starting without a file may itself open documents, so the number is noted and not assumed.
    const int before = int(app.GetDocuments().size());
    messages.Clear();

    // A null result tells the caller that no document was opened. The reason has already been
    // shown by then, as the recorded message proves.
    EXPECT_EQ(app.OpenDocumentFile(wrong), nullptr);
    ASSERT_EQ(messages.Requests().size(), 1);
    EXPECT_EQ(messages.Requests()[0].text, CLumettoDoc::kWrongFormatMessage);

    EXPECT_EQ(app.OpenDocumentFile(damaged), nullptr);
    ASSERT_EQ(messages.Requests().size(), 2);
    EXPECT_TRUE(messages.Requests()[1].text.contains(QStringLiteral("damaged.kvdf")));

    // Objects given to deleteLater go away when the event loop runs, and no loop runs here.
    // Sending the pending deletions by hand lets a refused document disappear before the count is
    // compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(int(app.GetDocuments().size()), before);
}
