// Templates: saving a publication as a template, listing the templates of a
// category from the program's and the user's folders, and the preview the
// new-publication dialog shows, with damaged templates and failed saves.

#include "TestSupport.h"

#include "document/CLumettoDoc.h"
#include "document/CSizeCatalogue.h"
#include "document/PublicationCategories.h"
#include "document/TemplateLibrary.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/TextElements.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr QRgb kGreen = 0xFF00C000;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kPurple = 0xFF800080;

// An element whose record cannot be written, as when the disk fails in the
// middle of a save.
class BrokenElement : public CElement {
public:
    static const CRuntimeClass classBroken;
    const CRuntimeClass* GetRuntimeClass() const override { return &classBroken; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            CArchive::ThrowException(CArchiveException::generic, QStringLiteral("The disk failed."));
        CElement::Serialize(ar);
    }
};
const CRuntimeClass BrokenElement::classBroken = {"BrokenElement", 0, nullptr};

QImage Solid(QRgb colour, int w = 8, int h = 6)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A filled square with its outline in the same colour, page corner at
// (50, 50) as in memory.
CElement* Square(int page, int left, int top, int size, QRgb colour)
{
    auto* p = new CRectangle(QPoint(50 + left, 50 + top), QPoint(50 + left + size, 50 + top + size));
    p->m_nPage = page;
    p->m_clrFill = colour;
    p->m_clrLine = colour;
    return p;
}

CElement* PageColour(int page, QRgb colour, int w, int h)
{
    auto* p = new CBkColor(colour, w, h);
    p->m_nPage = page;
    return p;
}

CElement* PagePicture(int page, QRgb colour, int w, int h)
{
    auto* p = new CBkgImage(Solid(colour), w, h);
    p->m_nPage = page;
    return p;
}

// A three-page CD label with a page colour on every page, a background
// picture right above the colour on pages 1 and 3, shapes and a text, and a
// data source.
void BuildPublication(CLumettoDoc& doc)
{
    const int w = 600;
    const int h = 400;
    doc.m_nWidth = w;
    doc.m_nHeight = h;
    doc.m_nWidthX1000 = w * 1000;
    doc.m_nHeightX1000 = h * 1000;
    doc.m_nCategory = 13;
    doc.m_nPageCount = 3;
    auto* text = new CText(QPoint(100, 100), QPoint(300, 160));
    text->m_nPage = 2;
    text->m_strText = QStringLiteral("Hello");
    doc.m_elements = {PageColour(1, kGreen, w, h), PagePicture(1, kBlue, w, h), Square(1, 100, 100, 100, kRed),
                      PageColour(2, kYellow, w, h), text,
                      PageColour(3, kPurple, w, h), PagePicture(3, kBlue, w, h), Square(3, 10, 10, 50, kRed)};
    doc.m_strDataSource = QStringLiteral("Excel|C:\\data\\people.xls|Sheet1$|");
}

QByteArray Write(CLumettoDoc& doc)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(doc.WriteToDevice(buffer, &error)) << error.toStdString();
    return out;
}

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

std::vector<const char*> ClassNames(const CLumettoDoc& doc)
{
    std::vector<const char*> names;
    for (const CElement* e : doc.m_elements)
        names.push_back(e->GetRuntimeClass()->m_lpszClassName);
    return names;
}

std::vector<std::string> ClassNameStrings(const CLumettoDoc& doc)
{
    std::vector<std::string> names;
    for (const char* n : ClassNames(doc))
        names.emplace_back(n);
    return names;
}

// Points the program folder and the user's data folder (through the home
// folder that the test mode of the standard paths uses) at fresh folders.
class Templates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(homeDir.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(homeDir.path()));
        ProgramFolder::SetPath(programDir.path());
        ASSERT_TRUE(ProgramFolder::UserDataPath().startsWith(homeDir.path()))
            << ProgramFolder::UserDataPath().toStdString();
        m_savedAntialias = g_bAntialias;
    }
    void TearDown() override
    {
        ProgramFolder::SetPath(QString());
        qputenv("HOME", m_oldHome);
        g_bAntialias = m_savedAntialias;
    }
    QString ProgramFile(const QString& relative) const { return programDir.filePath(relative); }

    MessageBoxRecorder messages;
    QTemporaryDir programDir;
    QTemporaryDir homeDir;

private:
    QByteArray m_oldHome;
    int m_savedAntialias = 1;
};

} // namespace

// --- saving --------------------------------------------------------------------------

TEST_F(Templates, SavingLeavesOutPicturesAndDataSourceAndLeavesThePublicationAsItWas)
{
    for (const bool modified : {true, false}) {
        CLumettoDoc doc;
        BuildPublication(doc);
        doc.SetModifiedFlag(modified);
        const QList<CElement*> elements = doc.m_elements;
        const QString dataSource = doc.m_strDataSource;
        const QByteArray before = Write(doc);

        const QString folder = TemplateLibrary::PrepareUserTemplateFolder(doc.m_nCategory);
        ASSERT_FALSE(folder.isEmpty());
        const QString path = QDir(folder).filePath(QStringLiteral("cd.kvdt"));
        messages.Clear();
        EXPECT_TRUE(doc.SaveOrPreviewTemplate(path, QString(), false).isNull());

        // The data source is mentioned, once, with its OK button.
        ASSERT_EQ(messages.Requests().size(), 1);
        EXPECT_EQ(messages.Requests()[0].text, CLumettoDoc::kTemplateDataSourceMessage);
        EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_OK));

        // The open publication still has both pictures where they were,
        // above their page colours, and its data source; nothing moved and
        // the modified flag is as it was.
        EXPECT_EQ(doc.m_elements, elements);
        EXPECT_EQ(doc.m_strDataSource, dataSource);
        EXPECT_EQ(doc.IsModified(), modified);
        EXPECT_EQ(Write(doc), before);

        // The template holds every page, colour, shape and text, but no
        // background picture and no data source.
        CLumettoDoc read;
        QString error;
        ASSERT_TRUE(read.ReadTemplate(path, &error)) << error.toStdString();
        EXPECT_EQ(ClassNameStrings(read),
                  (std::vector<std::string>{"CBkColor", "CRectangle", "CBkColor", "CText", "CBkColor", "CRectangle"}));
        EXPECT_TRUE(read.m_strDataSource.isEmpty());
        EXPECT_FALSE(read.HasBackgroundImage());
        EXPECT_EQ(read.m_nPageCount, 3);
        EXPECT_EQ(read.m_nCategory, 13);
        EXPECT_EQ(read.m_nWidth, 600);
        EXPECT_EQ(read.m_nHeight, 400);
        const int pages[] = {1, 1, 2, 2, 3, 3};
        const QRgb fills[] = {kGreen, kRed, kYellow, 0, kPurple, kRed};
        for (int i = 0; i < read.m_elements.size(); ++i) {
            EXPECT_EQ(read.m_elements[i]->m_nPage, pages[i]) << i;
            if (fills[i]) {
                EXPECT_EQ(read.m_elements[i]->m_clrFill, fills[i]) << i;
            }
        }
        EXPECT_EQ(read.m_elements[1]->GetRect(), elements[2]->GetRect());
        EXPECT_EQ(read.m_elements[3]->m_strText, QStringLiteral("Hello"));
    }

    // Without a data source nothing is said.
    CLumettoDoc plain;
    plain.m_elements = {Square(1, 0, 0, 10, kRed)};
    messages.Clear();
    EXPECT_TRUE(plain.SaveAsTemplate(programDir.filePath(QStringLiteral("plain.kvdt"))));
    EXPECT_TRUE(messages.Requests().isEmpty());
}

TEST_F(Templates, AFailedSaveKeepsTheEarlierTemplateAndThePublication)
{
    CLumettoDoc doc;
    BuildPublication(doc);
    const QString path = QDir(TemplateLibrary::PrepareUserTemplateFolder(13)).filePath(QStringLiteral("kept.kvdt"));
    ASSERT_TRUE(doc.SaveAsTemplate(path));
    const QByteArray earlier = ReadWhole(path);

    // The disk fails in the middle of the records.
    doc.m_elements.append(new BrokenElement);
    doc.m_elements.last()->m_nPage = 2;
    doc.SetModifiedFlag(true);
    const QList<CElement*> elements = doc.m_elements;
    const QString dataSource = doc.m_strDataSource;
    messages.Clear();
    EXPECT_FALSE(doc.SaveAsTemplate(path));
    EXPECT_EQ(ReadWhole(path), earlier);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.kvdt")});
    ASSERT_EQ(messages.Requests().size(), 2);
    EXPECT_EQ(messages.Requests()[0].text, CLumettoDoc::kTemplateDataSourceMessage);
    EXPECT_TRUE(messages.Requests()[1].text.contains(QStringLiteral("kept.kvdt")));
    EXPECT_TRUE(messages.Requests()[1].text.contains(QStringLiteral("left as it was")));
    EXPECT_EQ(messages.Requests()[1].type & MB_ICONMASK, unsigned(MB_ICONERROR));
    EXPECT_EQ(doc.m_elements, elements);
    EXPECT_EQ(doc.m_strDataSource, dataSource);
    EXPECT_TRUE(doc.IsModified());

    // A target that cannot be made: in a folder that does not exist, or a
    // folder itself. Reported before anything else is said.
    doc.m_elements.removeOne(elements.last());
    delete elements.last();
    for (const QString& target : {programDir.filePath(QStringLiteral("none/x.kvdt")), programDir.path()}) {
        messages.Clear();
        EXPECT_TRUE(doc.SaveOrPreviewTemplate(target, QString(), false).isNull());
        ASSERT_EQ(messages.Requests().size(), 1) << target.toStdString();
        EXPECT_TRUE(messages.Requests()[0].text.startsWith(QStringLiteral("The template could not be saved")));
        EXPECT_EQ(doc.m_strDataSource, dataSource);
    }
    EXPECT_FALSE(QFileInfo::exists(programDir.filePath(QStringLiteral("none"))));
}

// --- listing -----------------------------------------------------------------------

TEST_F(Templates, ListingTakesTemplateFilesOfBothFoldersByExtension)
{
    // The program's folder, spelt in another case; a folder and a hidden
    // name that are not templates.
    for (const char* name : {"a.kvdt", "B.KVDT", "c.kvdf", "d.kvdt.bak", ".kvdt", "m.Kvdt"})
        WriteFile(ProgramFile(QStringLiteral("TEMPLATES/cat41/") + QLatin1String(name)), "x");
    QDir().mkpath(ProgramFile(QStringLiteral("TEMPLATES/cat41/e.kvdt")));
    // The user's folder: one saved over a shipped template, one new.
    const QString user = TemplateLibrary::PrepareUserTemplateFolder(41);
    for (const char* name : {"b.kvdt", "z.kvdt", "notes.txt"})
        WriteFile(QDir(user).filePath(QLatin1String(name)), "x");

    const QString shipped = ProgramFile(QStringLiteral("TEMPLATES/cat41/"));
    const QList<TemplateLibrary::TemplateEntry> expected = {
        {QStringLiteral("a.kvdt"), shipped + QStringLiteral("a.kvdt")},
        {QStringLiteral("b.kvdt"), QDir(user).filePath(QStringLiteral("b.kvdt"))},
        {QStringLiteral("m.Kvdt"), shipped + QStringLiteral("m.Kvdt")},
        {QStringLiteral("z.kvdt"), QDir(user).filePath(QStringLiteral("z.kvdt"))},
    };
    EXPECT_EQ(TemplateLibrary::ListTemplates(41), expected);

    // A category without any folder lists nothing, and its message names
    // where templates are looked for.
    EXPECT_TRUE(TemplateLibrary::ListTemplates(99).isEmpty());
    const QString text = TemplateLibrary::NoTemplatesText(99);
    EXPECT_EQ(text.split(QLatin1Char('\n')),
              (QStringList{TemplateLibrary::kNoTemplatesMessage, ProgramFile(QStringLiteral("TEMPLATES/Cat99")),
                           TemplateLibrary::UserTemplateFolder(99)}));
}

// --- preview ---------------------------------------------------------------------

TEST_F(Templates, SavedTemplateIsListedAndPreviewedFromItsFirstPage)
{
    CLumettoDoc doc;
    BuildPublication(doc);
    const QString folder = TemplateLibrary::PrepareUserTemplateFolder(13);
    ASSERT_TRUE(doc.SaveAsTemplate(QDir(folder).filePath(QStringLiteral("Disc.kvdt"))));
    const QList<TemplateLibrary::TemplateEntry> list = TemplateLibrary::ListTemplates(13);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("Disc.kvdt"));

    // The temporary document switches smoothing on, as any new one does.
    g_bAntialias = 0;
    messages.Clear();
    CLumettoDoc::TemplatePreview preview;
    ASSERT_TRUE(CLumettoDoc::MakeTemplatePreview(list[0].path, QString(), preview));
    EXPECT_TRUE(messages.Requests().isEmpty());
    EXPECT_EQ(g_bAntialias, 1);
    EXPECT_EQ(preview.nWidth, 600);
    EXPECT_EQ(preview.nHeight, 400);
    EXPECT_EQ(preview.picture.size(), QSize(600, 400));
    EXPECT_EQ(preview.picture.format(), QImage::Format_ARGB32);
    // Page 1's colour covers the whole picture, with no white band at the top
    // or left; the picture that lay above it was not saved; the square lies
    // at its place on the page.
    for (const QPoint pt : {QPoint(0, 0), QPoint(599, 0), QPoint(0, 399), QPoint(599, 399), QPoint(95, 150)})
        EXPECT_EQ(preview.picture.pixel(pt), kGreen) << pt.x() << "," << pt.y();
    for (const QPoint pt : {QPoint(101, 101), QPoint(150, 150), QPoint(198, 198)})
        EXPECT_EQ(preview.picture.pixel(pt), kRed) << pt.x() << "," << pt.y();
    EXPECT_EQ(TemplateLibrary::TemplateSizeText(preview.nWidth, preview.nHeight),
              QStringLiteral("Template's Size is: 6.0 X 4.0 Inch"));
}

TEST_F(Templates, PreviewDrawsTheTemplateOverTheBackgroundPicture)
{
    // A template whose page 1 has no colour: a square on a white page.
    CLumettoDoc doc;
    doc.m_elements = {Square(1, 200, 300, 100, kRed), Square(2, 0, 0, 850, kPurple)};
    doc.m_nPageCount = 2;
    const QString templ = ProgramFile(QStringLiteral("Templates/Cat0/square.kvdt"));
    QDir().mkpath(QFileInfo(templ).absolutePath());
    ASSERT_TRUE(doc.SaveAsTemplate(templ));
    const QString picture = ProgramFile(QStringLiteral("Backgrounds/sky.png"));
    QDir().mkpath(QFileInfo(picture).absolutePath());
    ASSERT_TRUE(Solid(kBlue, 17, 23).save(picture));
    const QString broken = ProgramFile(QStringLiteral("Backgrounds/broken.png"));
    WriteFile(broken, "not a picture");

    struct Case {
        QString templatePath;
        QString backgroundPath;
        QRgb corner;   // far from the square
        QRgb centre;   // inside the square
    };
    const Case cases[] = {
        {QString(), picture, kBlue, kBlue},   // " -None-" with a picture: the picture alone
        {QString(), QString(), kWhite, kWhite},
        {QString(), broken, kWhite, kWhite},
        {templ, picture, kBlue, kRed},
        {templ, QString(), kWhite, kRed},
        {templ, ProgramFile(QStringLiteral("Backgrounds/missing.png")), kWhite, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templatePath.toStdString() + " over " + c.backgroundPath.toStdString());
        messages.Clear();
        CLumettoDoc::TemplatePreview preview;
        ASSERT_TRUE(CLumettoDoc::MakeTemplatePreview(c.templatePath, c.backgroundPath, preview));
        EXPECT_TRUE(messages.Requests().isEmpty());
        EXPECT_EQ(preview.picture.size(), QSize(850, 1100));
        EXPECT_EQ(preview.picture.pixel(0, 0), c.corner);
        EXPECT_EQ(preview.picture.pixel(849, 1099), c.corner);
        EXPECT_EQ(preview.picture.pixel(250, 350), c.centre);
        EXPECT_EQ(TemplateLibrary::TemplateSizeText(preview.nWidth, preview.nHeight),
                  QStringLiteral("Template's Size is: 8.5 X 11.0 Inch"));
    }
}

TEST_F(Templates, DamagedTemplatesAreListedButRefusedOnPreview)
{
    CLumettoDoc doc;
    doc.m_elements = {Square(1, 0, 0, 100, kRed)};
    const QString folder = ProgramFile(QStringLiteral("Templates/Cat5"));
    QDir().mkpath(folder);
    ASSERT_TRUE(doc.SaveAsTemplate(QDir(folder).filePath(QStringLiteral("a-good.kvdt"))));
    const QByteArray good = ReadWhole(QDir(folder).filePath(QStringLiteral("a-good.kvdt")));
    QByteArray wrongTag = good;
    wrongTag.replace(QByteArray("kvdf"), QByteArray("zzzz"));
    WriteFile(QDir(folder).filePath(QStringLiteral("cut.kvdt")), good.left(good.size() - 3));
    WriteFile(QDir(folder).filePath(QStringLiteral("empty.kvdt")), QByteArray());
    WriteFile(QDir(folder).filePath(QStringLiteral("other.kvdt")), wrongTag);
    WriteFile(QDir(folder).filePath(QStringLiteral("vanished.kvdt")), good);

    const QList<TemplateLibrary::TemplateEntry> list = TemplateLibrary::ListTemplates(5);
    QStringList names;
    for (const auto& entry : list)
        names << entry.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("a-good.kvdt"), QStringLiteral("cut.kvdt"),
                                  QStringLiteral("empty.kvdt"), QStringLiteral("other.kvdt"),
                                  QStringLiteral("vanished.kvdt")}));
    // Gone between the listing and the choice.
    QFile::remove(list[4].path);

    CLumettoDoc::TemplatePreview preview;
    ASSERT_TRUE(CLumettoDoc::MakeTemplatePreview(list[0].path, QString(), preview));
    const QImage shown = preview.picture;

    struct Case {
        int item;
        QString says;
    };
    const Case cases[] = {
        {1, QStringLiteral("is damaged or incomplete")},
        {2, QStringLiteral("is damaged or incomplete")},
        {3, CLumettoDoc::kWrongFormatMessage},
        {4, QStringLiteral("could not be opened")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(list[c.item].name.toStdString());
        messages.Clear();
        EXPECT_FALSE(CLumettoDoc::MakeTemplatePreview(list[c.item].path, QString(), preview));
        ASSERT_EQ(messages.Requests().size(), 1);
        EXPECT_TRUE(messages.Requests()[0].text.contains(c.says)) << messages.Requests()[0].text.toStdString();
        if (c.says != CLumettoDoc::kWrongFormatMessage) {
            EXPECT_TRUE(messages.Requests()[0].text.contains(list[c.item].name));
        }
        // The earlier preview stays.
        EXPECT_EQ(preview.picture, shown);
        EXPECT_EQ(preview.nWidth, 850);
    }

    // The document side raises for the caller to catch, and keeps its
    // defaults.
    CLumettoDoc target;
    EXPECT_THROW(target.SaveOrPreviewTemplate(list[1].path, QString(), true), CArchiveException);
    EXPECT_TRUE(target.m_elements.isEmpty());
}

TEST_F(Templates, PreviewShrinksByFifthsUntilItFitsTheFrame)
{
    struct Case {
        QSize page;
        QSize client;
        QSize shown;
    };
    const Case cases[] = {
        {{850, 1100}, {220, 210}, {141, 184}},   // eight reductions: 177 x 230 is still too high
        {{850, 1100}, {860, 1110}, {850, 1100}},   // fits with its 10 pixels
        {{850, 1100}, {859, 1110}, {680, 880}},
        {{450, 450}, {5, 5}, {0, 0}},               // no room at all: ends at nothing
        {{850, 1100}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TemplateLibrary::PreviewDisplaySize(c.page.width(), c.page.height(), c.client), c.shown)
            << c.client.width() << " x " << c.client.height();
    }
}

// --- the templates the program ships -------------------------------------------------

// Each shipped template has a size its category's size list offers, so that
// a publication made from it at that size starts without a size mismatch,
// and its whole design lies on its page.
TEST_F(Templates, EveryShippedTemplateHasASizeItsCategoryOffers)
{
    ProgramFolder::SetPath(QStringLiteral(PRESSMOOR_DATA));
    CSizeCatalogue catalogue;
    catalogue.FillAll();
    int shipped = 0;
    for (const PublicationCategory code : PublicationCategoryCodes) {
        const auto group = CSizeCatalogue::GroupForCategory(code);
        ASSERT_TRUE(group.has_value()) << code;
        const CSizeCatalogue::RowRange rows = CSizeCatalogue::GroupRows(*group);
        for (const TemplateLibrary::TemplateEntry& entry : TemplateLibrary::ListTemplates(code)) {
            SCOPED_TRACE(entry.path.toStdString());
            ++shipped;
            CLumettoDoc doc;
            QString error;
            ASSERT_TRUE(doc.ReadTemplate(entry.path, &error)) << error.toStdString();
            EXPECT_EQ(doc.m_nCategory, code);
            QStringList offered;
            bool fits = false;
            for (int row = rows.first; row <= rows.last; ++row) {
                const SizeCatalogueRow size = catalogue.GetRow(row);
                if (size.IsEmpty())
                    continue;
                offered << QStringLiteral("%1 x %2").arg(size.WidthInHundredthsOfInch()).arg(size.HeightInHundredthsOfInch());
                fits = fits
                    || (size.WidthInHundredthsOfInch() == doc.m_nWidth && size.HeightInHundredthsOfInch() == doc.m_nHeight);
            }
            EXPECT_TRUE(fits) << doc.m_nWidth << " x " << doc.m_nHeight << " is none of "
                              << offered.join(QStringLiteral(", ")).toStdString();
            // The page corner is at (50, 50).
            for (const CElement* e : std::as_const(doc.m_elements)) {
                const ElementRect r = e->GetRect();
                EXPECT_TRUE(r.left >= 50 && r.top >= 50 && r.right <= 50 + doc.m_nWidth && r.bottom <= 50 + doc.m_nHeight)
                    << e->GetRuntimeClass()->m_lpszClassName << " at " << r.left << ", " << r.top << ", " << r.right
                    << ", " << r.bottom << " off the page of " << doc.m_nWidth << " x " << doc.m_nHeight;
            }
        }
    }
    EXPECT_GT(shipped, 0) << "no shipped template found under " PRESSMOOR_DATA;
}
