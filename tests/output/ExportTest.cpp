// Exports of the design view: the current page as a picture in each format
// (read back with its pixels, database texts absent), the extension rule,
// the resolution, overwrite and failed saves, Save As and Save As Template,
// and the PDF export with its page count, page sizes, producer and page
// pictures, written page by page.

#include "ElementTestSupport.h"
#include "TestSupport.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "document/TemplateLibrary.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "elements/SpecialShapes.h"
#include "elements/TextElements.h"
#include "output/ExportDialogs.h"
#include "output/GifWriter.h"
#include "output/PageRenderer.h"
#include "output/PdfWriter.h"
#include "platform/ParallelWork.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

using namespace Cmd;

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <zlib.h>
#include <cmath>
#include <memory>

namespace {

CDbText* DbText(int page, ElementRect r)
{
    auto* e = new CDbText(r.TopLeft(), r.BottomRight());
    e->m_nPage = page;
    e->m_strText = QStringLiteral("WWWW");
    e->m_strDbField = QStringLiteral("1");
    e->m_bShadow = 0;
    LogFont lf = e->GetLogFont();
    lf.lfHeight = 40;
    e->SetFont(lf);
    return e;
}

bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool IsWhite(QRgb c)
{
    return qRed(c) > 230 && qGreen(c) < 256 && qGreen(c) > 230 && qBlue(c) > 230;
}

int DarkPixels(const QImage& image, const QRect& rect)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers every message box as the user pressing Enter would (Yes to a
// question) and notes whether the wait cursor showed with it.
struct CursorAtMessages {
    QStringList seen;
    MessageBoxResponder before;
    CursorAtMessages()
    {
        before = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            seen << (cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral("wait: ") : QStringLiteral("arrow: "))
                        + r.text.section(QLatin1Char('\n'), 0, 0);
            return (r.type & MB_TYPEMASK) == MB_YESNO ? int(IDYES) : DefaultAnswer(r.type);
        });
    }
    ~CursorAtMessages() { SetMessageBoxResponder(before); }
};

} // namespace

// A 3.5 x 2 inch card: a red box at (0.5, 0.5)-(1.5, 1) inch on the page, a
// database text at (2, 1)-(3.3, 1.8) inch.
struct ExportFixture : ::testing::Test {
    ScopedSettingsFolder settings;
    CLumettoApp app;
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;
    QTemporaryDir dir;
    QList<FileDialogRequest> fileRequests;
    FileDialogResult fileAnswer;
    FileDialogResponder previousFiles;
    DialogResponder previousDialogs;
    // Resolution dialog: the dpi to choose, 0 to close it (cancel).
    int chooseDpi = 0;
    QStringList dialogs;
    // PDF options: what to set before OK (empty name keeps the field).
    QString pdfName;
    // Typed into the field key by key instead (when not empty).
    QString pdfTyped;
    bool pdfAllPages = true;
    int pdfQualityIndex = 2;
    QString pdfFieldSeen;

    ExportFixture()
    {
        view = std::make_unique<CLumettoView>(&doc);
        doc.m_nWidth = 350;
        doc.m_nHeight = 200;
        doc.m_elements = {Box(1, {100, 100, 200, 150}, 0xFFFF0000), DbText(1, {250, 150, 380, 230})};
        app.m_strDocumentPath = dir.path();
        previousFiles = SetFileDialogResponder([this](const FileDialogRequest& r) {
            fileRequests << r;
            return fileAnswer;
        });
        previousDialogs = SetDialogResponder([this](QDialog& d) {
            if (auto* res = qobject_cast<CResolutionDlg*>(&d)) {
                dialogs << QStringLiteral("resolution");
                if (chooseDpi == 0)
                    return int(QDialog::Rejected);
                res->DpiList()->setCurrentText(QString::number(chooseDpi));
                res->accept();
                return res->result();
            }
            if (auto* pdf = qobject_cast<CPDFOptionsDlg*>(&d)) {
                dialogs << QStringLiteral("pdf");
                pdfFieldSeen = pdf->FileNameEdit()->text();
                if (!pdfName.isEmpty())
                    pdf->FileNameEdit()->setText(pdfName);
                if (!pdfTyped.isEmpty()) {
                    pdf->FileNameEdit()->clear();
                    QTest::keyClicks(pdf->FileNameEdit(), pdfTyped);
                }
                (pdfAllPages ? pdf->AllPagesButton() : pdf->CurrentPageButton())->setChecked(true);
                pdf->QualityList()->setCurrentIndex(pdfQualityIndex);
                pdf->OnOK();
                return pdf->result();
            }
            return int(QDialog::Rejected);
        });
    }
    ~ExportFixture() override
    {
        SetFileDialogResponder(previousFiles);
        SetDialogResponder(previousDialogs);
    }

    void Answer(const QString& name, int filter)
    {
        fileAnswer = {true, dir.filePath(name), filter};
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
};

using ImageExport = ExportFixture;

// Each format is written with the page's pixels: red box where expected,
// white elsewhere, no trace of the database text; 300 dpi gives 1050 x 600.
TEST_F(ImageExport, EachFormatHoldsThePageAndNoDatabaseText)
{
    struct Case {
        int filter;
        const char* format;
    } cases[] = {{1, "bmp"}, {2, "jpeg"}, {3, "gif"}, {4, "png"}, {5, "tiff"}};
    const char* exts[] = {"bmp", "jpg", "gif", "png", "tif"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        chooseDpi = 300;
        Answer(QStringLiteral("card"), c.filter);
        view->OnFileSaveAsImage();
        const QString file = Path(QStringLiteral("card1.") + QString::fromLatin1(exts[c.filter - 1]));
        ASSERT_TRUE(QFileInfo::exists(file));
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(1050, 600));
        // Box on the page: (50, 50)-(150, 100) hundredths, times 3.
        EXPECT_TRUE(IsRed(image.pixel(300, 225)));
        EXPECT_TRUE(IsRed(image.pixel(160, 160)));
        EXPECT_TRUE(IsWhite(image.pixel(140, 140)));
        EXPECT_TRUE(IsWhite(image.pixel(460, 310)));
        EXPECT_EQ(DarkPixels(image, QRect(600, 300, 390, 240)), 0);
        if (c.filter != 3) {
            EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300.0, 1.0);
        }
    }
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(app.m_strDocumentPath, Path(QStringLiteral("card")));
    ASSERT_FALSE(fileRequests.isEmpty());
    EXPECT_FALSE(fileRequests[0].open);
    EXPECT_TRUE(fileRequests[0].overwritePrompt);
    EXPECT_EQ(fileRequests[0].filterIndex, 1);
    EXPECT_EQ(QFileInfo(fileRequests[0].initialPath).absolutePath(), dir.path());
    EXPECT_EQ(QFileInfo(fileRequests[0].initialPath).suffix(), QStringLiteral("bmp"));
}

// A known extension decides the format whatever the filter; any other name
// gets the filter's extension; the number goes before the extension.
TEST_F(ImageExport, ExtensionRule)
{
    struct Case {
        const char* typed;
        int filter;
        const char* written;
        const char* format;
    } cases[] = {
        {"a", 4, "a1.png", "png"},
        {"b.jpg", 4, "b1.jpg", "jpeg"},
        {"c.txt", 4, "c.txt1.png", "png"},
        {"d.GIF", 1, "d1.GIF", "gif"},
        {"e.tif", 2, "e1.tif", "tiff"},
        {"f.bmp", 5, "f1.bmp", "bmp"},
    };
    app.m_nExportDpi = 100;
    chooseDpi = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Answer(QString::fromLatin1(c.typed), c.filter);
        view->OnFileSaveAsImage();
        const QString file = Path(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFileInfo::exists(file));
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.format));
    }
}

// The chosen resolution sets the picture size and is kept; closing the
// resolution dialog keeps the earlier one and still asks for the file.
TEST_F(ImageExport, ResolutionSizes)
{
    struct Case {
        int choose;   // 0: dialog closed
        int dpi;
        QSize size;
    } cases[] = {{100, 100, {350, 200}}, {600, 600, {2100, 1200}}, {0, 600, {2100, 1200}}, {200, 200, {700, 400}}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        chooseDpi = c.choose;
        const QString name = QStringLiteral("r%1").arg(++n);
        Answer(name, 4);
        const int asked = int(fileRequests.size());
        view->OnFileSaveAsImage();
        EXPECT_EQ(int(fileRequests.size()), asked + 1);
        EXPECT_EQ(app.m_nExportDpi, c.dpi);
        const QImage image(Path(name + QStringLiteral("1.png")));
        EXPECT_EQ(image.size(), c.size);
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, c.dpi, 1.0);
    }
    EXPECT_EQ(dialogs.count(QStringLiteral("resolution")), 4);
}

TEST_F(ImageExport, ResolutionDialogSelectsTheCurrentDpi)
{
    CResolutionDlg dlg;
    for (int dpi : {100, 300, 600}) {
        dlg.m_nDpi = dpi;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.DpiList()->currentText(), QString::number(dpi));
    }
}

// An existing file is asked about: No keeps it and saves nothing, Yes
// replaces it. A cancelled file dialog writes nothing.
TEST_F(ImageExport, OverwriteQuestionAndCancel)
{
    const QString file = Path(QStringLiteral("card1.png"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    app.m_nExportDpi = 100;
    Answer(QStringLiteral("card.png"), 4);
    boxes.Answer(IDNO);
    view->OnFileSaveAsImage();
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].text,
              QStringLiteral("The following file exists: \n") + file + QStringLiteral("\n\nDo you want to overwrite this file?"));
    EXPECT_EQ(boxes.Requests()[0].type, unsigned(MB_YESNO | MB_ICONINFORMATION));
    EXPECT_EQ(ReadAll(file), QByteArray("earlier"));

    boxes.Answer(IDYES);
    view->OnFileSaveAsImage();
    EXPECT_EQ(QImage(file).size(), QSize(350, 200));

    fileAnswer = {};
    const int before = int(QDir(dir.path()).entryList(QDir::Files).size());
    view->OnFileSaveAsImage();
    EXPECT_EQ(int(QDir(dir.path()).entryList(QDir::Files).size()), before);
}

// Save As Image draws the page under the wait cursor, after the window has
// been drawn again where the dialogs were, and writes the file under it too;
// a question shows the arrow, and the arrow is back afterwards.
TEST_F(ImageExport, DrawsAndWritesUnderTheWaitCursorAfterTheWindowIsDrawnAgain)
{
    doc.m_elements.append(new WaitCursorProbe(1, {60, 60, 90, 90}));
    view->resize(500, 400);
    view->show();
    ProcessEvents();
    const PaintRecorder painted(view->viewport());
    QList<bool> windowDrawnBeforeWaitDraw;
    WaitCursorProbe::OnDraw() = [&] {
        if (QGuiApplication::overrideCursor())
            windowDrawnBeforeWaitDraw << painted.Covered(view->viewport()->rect());
    };
    WaitCursorProbe::Seen().clear();
    app.m_nExportDpi = 100;
    Answer(QStringLiteral("card.png"), 4);
    {
        CursorAtMessages messages;
        view->OnFileSaveAsImage();
        EXPECT_TRUE(messages.seen.isEmpty()) << messages.seen.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(windowDrawnBeforeWaitDraw, QList<bool>{true});
    windowDrawnBeforeWaitDraw.clear();
    EXPECT_TRUE(WaitCursorProbe::Seen().contains(QStringLiteral("draw: wait")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QImage(Path(QStringLiteral("card1.png"))).size(), QSize(350, 200));

    // Again: the file is there, and the question shows the arrow.
    {
        CursorAtMessages messages;
        view->OnFileSaveAsImage();
        EXPECT_EQ(messages.seen, QStringList{QStringLiteral("arrow: The following file exists: ")});
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    WaitCursorProbe::OnDraw() = nullptr;
}

// The picture's name is proposed from the publication's (its title while it
// has no file) with the picture extension, in the folder last used, never as
// the publication's own file.
TEST_F(ImageExport, ProposesThePublicationsNameAsAPicture)
{
    QTemporaryDir elsewhere;
    struct Case {
        QString pathName;
        QString title;
        QString lastPath;
        QString proposed;
    } cases[] = {
        {Path(QStringLiteral("flyer.kvdf")), QString(), Path(QStringLiteral("flyer.kvdf")), Path(QStringLiteral("flyer.bmp"))},
        {QString(), QStringLiteral("Untitled2"), dir.path(), Path(QStringLiteral("Untitled2.bmp"))},
        {elsewhere.filePath(QStringLiteral("my.card.kvdf")), QString(), dir.path(), Path(QStringLiteral("my.card.bmp"))},
        {QString(), QString(), dir.path(), Path(QStringLiteral("Untitled.bmp"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        if (c.pathName.isEmpty()) {
            doc.SetPathName(QString(), false);
            doc.SetTitle(c.title);
        } else {
            doc.SetPathName(c.pathName);
        }
        app.m_strDocumentPath = c.lastPath;
        fileAnswer = {};
        view->OnFileSaveAsImage();
        ASSERT_FALSE(fileRequests.isEmpty());
        EXPECT_EQ(fileRequests.back().initialPath, c.proposed);
        EXPECT_EQ(fileRequests.back().filterIndex, 1);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// In the file dialog itself: the publication's name shows with ".bmp", and
// choosing another picture type changes the proposed extension with it.
TEST_F(ImageExport, FileDialogShowsThePictureName)
{
    doc.SetPathName(Path(QStringLiteral("flyer.kvdf")));
    app.m_strDocumentPath = doc.GetPathName();
    const FileDialogResponder files = SetFileDialogResponder(nullptr);
    QString shown;
    QString afterPng;
    const DialogResponder dialogs = SetDialogResponder([&](QDialog& d) {
        auto* fileDialog = qobject_cast<QFileDialog*>(&d);
        if (!fileDialog)
            return int(QDialog::Rejected);   // the resolution dialog: closed
        auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = fileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!name || !types)
            return int(QDialog::Rejected);
        shown = name->text();
        types->setFocus();
        for (int i = 0; i < 3; ++i)   // BMP, JPEG, GIF, PNG
            QTest::keyClick(types, Qt::Key_Down);
        afterPng = name->text();
        return int(QDialog::Rejected);
    });
    view->OnFileSaveAsImage();
    SetDialogResponder(dialogs);
    SetFileDialogResponder(files);
    EXPECT_EQ(shown, QStringLiteral("flyer.bmp"));
    EXPECT_EQ(afterPng, QStringLiteral("flyer.png"));
}

// A name ending in .kvdf or .kvdt is refused with a message: the publication
// stays as it was and no picture is written.
TEST_F(ImageExport, RefusesPublicationAndTemplateNames)
{
    const QString publication = Path(QStringLiteral("flyer.kvdf"));
    {
        QFile f(publication);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("publication");
    }
    app.m_nExportDpi = 100;
    const QString lastPath = app.m_strDocumentPath;
    for (const auto& [typed, filter] : {std::pair{"flyer.kvdf", 1}, {"flyer.kvdf", 4}, {"card.KVDT", 2}}) {
        SCOPED_TRACE(typed);
        boxes.Clear();
        Answer(QString::fromLatin1(typed), filter);
        view->OnFileSaveAsImage();
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("ending in .kvdf or .kvdt")));
        EXPECT_TRUE(boxes.Texts()[0].contains(QString::fromLatin1(typed)));
        EXPECT_EQ(ReadAll(publication), QByteArray("publication"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("flyer.kvdf")});
        EXPECT_EQ(app.m_strDocumentPath, lastPath);
    }
}

// A save that fails says "Failed to save.", reports the failure to its
// caller and leaves the earlier file as it was; a folder that does not
// exist says so too.
TEST_F(ImageExport, FailedSaveKeepsTheEarlierFile)
{
    for (const char* ext : {"png", "gif", "bmp"}) {
        SCOPED_TRACE(ext);
        boxes.Clear();
        const QString path = Path(QStringLiteral("x.") + QString::fromLatin1(ext));
        const QString written = Path(QStringLiteral("x1.") + QString::fromLatin1(ext));
        {
            QFile f(written);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        EXPECT_FALSE(view->SaveBitmapToFile(path, QImage(), 1, false));
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Failed to save.")});
        EXPECT_EQ(ReadAll(written), QByteArray("earlier"));
    }
    boxes.Clear();
    QImage page(10, 10, QImage::Format_RGB888);
    page.fill(Qt::white);
    EXPECT_FALSE(view->SaveBitmapToFile(Path(QStringLiteral("missing/x.png")), page, 2, true));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Failed to save.")});
    // The same picture into a folder that exists is saved and reported so.
    boxes.Clear();
    EXPECT_TRUE(view->SaveBitmapToFile(Path(QStringLiteral("x.png")), page, 2, true));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("x2.png"))));
}

TEST(GifWriter, KeepsPureColoursExact)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x)
            image.setPixel(x, y, x < 20 ? 0xFFFF0000 : 0xFF000000);
    QByteArray data;
    ASSERT_TRUE(EncodeGif(image, &data));
    const QImage back = QImage::fromData(data, "gif");
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixel(12, 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(back.pixel(25, 8) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(back.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(EncodeGif(QImage(), &data));
    EXPECT_TRUE(data.isEmpty());
}

// Save As: the filter decides between a publication and a PDF, whatever
// the typed extension; "All Files" keeps the name as typed.
TEST_F(ExportFixture, SaveAsFollowsTheFilter)
{
    struct Case {
        const char* typed;
        int filter;
        const char* written;
        bool pdf;
    } cases[] = {
        {"x.pdf", 1, "x.pdf", false},
        {"y", 1, "y.kvdf", false},
        {"z.kvdf", 2, "z.kvdf", true},
        {"w", 2, "w.pdf", true},
        {"v", 3, "v", false},
        {"u.txt", 1, "u.txt.kvdf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Answer(QString::fromLatin1(c.typed), c.filter);
        pdfName.clear();
        pdfFieldSeen.clear();
        pdfQualityIndex = 0;
        view->RouteCommand(Cmd::ID_FILE_SAVE_AS);
        const QString file = Path(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(ReadAll(file).startsWith("%PDF"), c.pdf);
        if (c.pdf) {
            EXPECT_EQ(pdfFieldSeen, file);
        }
        EXPECT_EQ(app.m_strDocumentPath, Path(QString::fromLatin1(c.typed)));
    }
    EXPECT_EQ(fileRequests[0].filter,
              QStringLiteral("Pressmoor Publications (*.kvdf)|*.kvdf|PDF file(*.pdf)|*.pdf|All Files(*.*)|*.*||"));
}

// Save As Template starts in the user's folder of the category and adds
// ".kvdt" to a name without it.
TEST_F(ExportFixture, SaveAsTemplate)
{
    doc.m_nCategory = 2;
    const QString folder = TemplateLibrary::PrepareUserTemplateFolder(2);
    ASSERT_FALSE(folder.isEmpty());
    QFile::remove(QDir(folder).filePath(QStringLiteral("mine.kvdt")));
    fileAnswer = {true, QDir(folder).filePath(QStringLiteral("mine")), 1};
    view->RouteCommand(Cmd::ID_FILE_SAVE_AS_TEMPLATE);
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests[0].initialPath, folder);
    EXPECT_EQ(fileRequests[0].filter, QStringLiteral("Pressmoor Templates (*.kvdt)|*.kvdt|"));
    EXPECT_EQ(fileRequests[0].defaultExtension, QStringLiteral("kvdt"));
    EXPECT_TRUE(fileRequests[0].overwritePrompt);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("mine.kvdt"))));
    bool listed = false;
    for (const auto& entry : TemplateLibrary::ListTemplates(2))
        listed = listed || entry.path.endsWith(QStringLiteral("mine.kvdt"));
    EXPECT_TRUE(listed);
    // The user's data folder outlives the test: leave no template behind.
    QFile::remove(QDir(folder).filePath(QStringLiteral("mine.kvdt")));
}

// Save As Template saves only where the New Publication dialog lists the
// category's templates. When that folder cannot be made (a file stands where
// it, or the folder above it, should be), the user is told why, with the
// folder named, and nothing is saved; a name chosen in any other folder
// (the one above, say) is refused the same way.
TEST_F(ExportFixture, SaveAsTemplateSavesOnlyWhereTheNewPublicationDialogLooks)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
    doc.m_nCategory = 2;
    const QString userFolder = TemplateLibrary::UserTemplateFolder(2);
    ASSERT_TRUE(userFolder.startsWith(home.path())) << userFolder.toStdString();
    const QString templates = QFileInfo(userFolder).absolutePath();

    struct Case {
        const char* name;
        QString inTheWay;   // a file made here first
        QString chosen;     // the name the user picks in the file dialog
        bool dialogShown;
        bool saved;
    };
    const Case cases[] = {
        {"a file where the category's folder should be", userFolder, QString(), false, false},
        {"a file where the templates folder should be", templates, QString(), false, false},
        {"a name in the folder above", QString(), templates + QStringLiteral("/up"), true, false},
        {"a name somewhere else", QString(), dir.filePath(QStringLiteral("elsewhere")), true, false},
        {"a name in the category's folder", QString(), userFolder + QStringLiteral("/mine"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(templates).removeRecursively();
        QFile::remove(templates);
        if (!c.inTheWay.isEmpty()) {
            QDir().mkpath(QFileInfo(c.inTheWay).absolutePath());
            QFile file(c.inTheWay);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        fileRequests.clear();
        boxes.Clear();
        fileAnswer = {!c.chosen.isEmpty(), c.chosen, 1};
        view->RouteCommand(Cmd::ID_FILE_SAVE_AS_TEMPLATE);

        EXPECT_EQ(fileRequests.size(), c.dialogShown ? 1 : 0);
        const QString written = c.chosen + TemplateLibrary::kTemplateExtension;
        if (c.saved) {
            EXPECT_TRUE(boxes.Requests().isEmpty()) << boxes.Texts().join(u'|').toStdString();
            EXPECT_TRUE(QFileInfo(written).isFile());
            bool listed = false;
            for (const auto& entry : TemplateLibrary::ListTemplates(2))
                listed = listed || QFileInfo(entry.path) == QFileInfo(written);
            EXPECT_TRUE(listed);
            continue;
        }
        // One message, naming the category's folder; no template anywhere.
        ASSERT_EQ(boxes.Requests().size(), 1);
        const QString text = boxes.Requests()[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(userFolder))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("not saved"))) << text.toStdString();
        if (!c.inTheWay.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("is a file where a folder is needed"))) << text.toStdString();
            EXPECT_TRUE(QFileInfo(c.inTheWay).isFile());
        }
        if (!c.chosen.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(written));
        }
        EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("*.kvdt")}, QDir::Files).isEmpty());
    }
}

// ---- PDF -------------------------------------------------------------------

namespace {

// Just enough of a PDF to check the exports: pages with their media boxes
// and pictures, the producer, the cross-reference offsets.
struct ParsedPdf {
    bool valid = false;
    int count = -1;
    QList<QSizeF> mediaBoxes;
    QList<QImage> pictures;
    QString producer;
};

ParsedPdf ParsePdf(const QByteArray& data)
{
    ParsedPdf pdf;
    pdf.valid = data.startsWith("%PDF-") && data.endsWith("%%EOF\n");
    const QRegularExpression count(QStringLiteral("/Type /Pages /Kids \\[[^\\]]*\\] /Count (\\d+)"));
    const QString text = QString::fromLatin1(data);
    if (auto m = count.match(text); m.hasMatch())
        pdf.count = m.captured(1).toInt();
    const QRegularExpression box(QStringLiteral("/Type /Page /Parent \\d+ 0 R /MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
    for (auto it = box.globalMatch(text); it.hasNext();) {
        auto m = it.next();
        pdf.mediaBoxes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    const QRegularExpression producer(QStringLiteral("/Producer \\(([^)]*)\\)"));
    if (auto m = producer.match(text); m.hasMatch())
        pdf.producer = m.captured(1);
    const QRegularExpression image(QStringLiteral(
        "/Subtype /Image /Width (\\d+) /Height (\\d+) /ColorSpace /DeviceRGB /BitsPerComponent 8 "
        "/Filter /FlateDecode /Length (\\d+) >>\nstream\n"));
    for (auto it = image.globalMatch(text); it.hasNext();) {
        auto m = it.next();
        const int w = m.captured(1).toInt(), h = m.captured(2).toInt(), len = m.captured(3).toInt();
        QImage picture(w, h, QImage::Format_RGB888);
        uLongf size = uLongf(w) * 3 * uLongf(h);
        QByteArray raw(int(size), 0);
        const QByteArray packed = data.mid(m.capturedEnd(), len);
        if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       uLong(packed.size()))
                == Z_OK
            && size == uLongf(raw.size())) {
            for (int y = 0; y < h; ++y)
                memcpy(picture.scanLine(y), raw.constData() + y * w * 3, size_t(w) * 3);
        } else {
            picture = QImage();
        }
        pdf.pictures << picture;
    }
    // Every offset of the table points at its object.
    const int startxref = int(data.lastIndexOf("startxref\n"));
    const int xref = data.mid(startxref + 10).split('\n').value(0).toInt();
    const QList<QByteArray> lines = data.mid(xref).split('\n');
    if (!lines.value(0).startsWith("xref"))
        pdf.valid = false;
    const int n = lines.value(1).split(' ').value(1).toInt();
    for (int i = 1; i < n; ++i) {
        const int offset = lines.value(2 + i).left(10).toInt();
        if (!data.mid(offset).startsWith(QByteArray::number(i) + " 0 obj"))
            pdf.valid = false;
    }
    return pdf;
}

} // namespace

struct PdfExport : ExportFixture {
    PdfExport()
    {
        doc.m_nWidth = 850;
        doc.m_nHeight = 1100;
        doc.m_nPageCount = 3;
        qDeleteAll(doc.m_elements);
        doc.m_elements = {Box(2, {150, 250, 350, 450}, 0xFFFF0000), DbText(2, {450, 450, 800, 600}),
                          DbText(1, {100, 100, 500, 300})};
    }
};

// All pages at quality 1: three Letter pages of 2158 x 2793 tenths of a
// millimetre, the producer, one picture per page with the page's pixels.
TEST_F(PdfExport, AllPagesOfThePublication)
{
    pdfName = Path(QStringLiteral("all.pdf"));
    pdfQualityIndex = 0;
    view->RouteCommand(Cmd::ID_FILE_EXPORT_PDF);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("PDF file has been successfully created at:\n") + pdfName});
    const ParsedPdf pdf = ParsePdf(ReadAll(pdfName));
    EXPECT_TRUE(pdf.valid);
    EXPECT_EQ(pdf.count, 3);
    ASSERT_EQ(pdf.mediaBoxes.size(), 3);
    for (const QSizeF& box : pdf.mediaBoxes) {
        EXPECT_NEAR(box.width(), 2158 / 254.0 * 72, 0.01);
        EXPECT_NEAR(box.height(), 2793 / 254.0 * 72, 0.01);
    }
    EXPECT_EQ(pdf.producer, Settings::WebSiteAddress());
    ASSERT_EQ(pdf.pictures.size(), 3);
    for (const QImage& picture : pdf.pictures)
        ASSERT_EQ(picture.size(), QSize(850, 1100));
    // Page 2's box at (100, 200)-(300, 400) on the page; pages 1 and 3 white
    // (page 1 holds only a database text).
    EXPECT_TRUE(IsRed(pdf.pictures[1].pixel(200, 300)));
    EXPECT_TRUE(IsWhite(pdf.pictures[1].pixel(90, 190)));
    EXPECT_EQ(DarkPixels(pdf.pictures[1], QRect(400, 400, 350, 150)), 0);
    EXPECT_EQ(DarkPixels(pdf.pictures[0], pdf.pictures[0].rect()), 0);
    EXPECT_FALSE(IsRed(pdf.pictures[0].pixel(200, 300)));
    EXPECT_FALSE(IsRed(pdf.pictures[2].pixel(200, 300)));
    // A checker, where one is installed, finds nothing wrong.
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (!qpdf.isEmpty()) {
        QProcess check;
        check.start(qpdf, {QStringLiteral("--check"), pdfName});
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    }
    // No temporary files beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("all.pdf")});
    // Where a PDF interpreter is installed, it draws the three pages, the
    // box on the second.
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (!gs.isEmpty()) {
        QTemporaryDir out;
        QProcess render;
        render.start(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dNOPAUSE"),
                          QStringLiteral("-dBATCH"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r20"),
                          QStringLiteral("-o"), out.filePath(QStringLiteral("p%d.png")), pdfName});
        ASSERT_TRUE(render.waitForFinished(60000));
        const QByteArray said = render.readAllStandardOutput() + render.readAllStandardError();
        EXPECT_EQ(render.exitCode(), 0) << said.toStdString();
        EXPECT_FALSE(said.contains("rror")) << said.toStdString();   // no repair was needed
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 3);
        const QImage second(out.filePath(QStringLiteral("p2.png")));
        ASSERT_FALSE(second.isNull());
        // 20 dpi: the box's middle at (2, 3) inch.
        EXPECT_TRUE(IsRed(second.pixel(40, 60)));
        EXPECT_TRUE(IsWhite(second.pixel(10, 10)));
        EXPECT_NEAR(second.width(), 170, 1);
        EXPECT_NEAR(second.height(), 220, 1);
    }
}

// The current page only at quality 2: one page of the same size, its
// picture at twice the publication's hundredths of an inch.
TEST_F(PdfExport, CurrentPageOnly)
{
    doc.m_nCurrentPage = 2;
    pdfName = Path(QStringLiteral("one.pdf"));
    pdfAllPages = false;
    pdfQualityIndex = 1;
    view->OnFileExportAsPdf();
    const ParsedPdf pdf = ParsePdf(ReadAll(pdfName));
    EXPECT_TRUE(pdf.valid);
    EXPECT_EQ(pdf.count, 1);
    ASSERT_EQ(pdf.mediaBoxes.size(), 1);
    EXPECT_NEAR(pdf.mediaBoxes[0].width(), 2158 / 254.0 * 72, 0.01);
    ASSERT_EQ(pdf.pictures.size(), 1);
    EXPECT_EQ(pdf.pictures[0].size(), QSize(1700, 2200));
    EXPECT_TRUE(IsRed(pdf.pictures[0].pixel(400, 600)));
}

// The options dialog: no name keeps it open with its warning; the long
// processing question for many pages or high quality, No keeping it open.
TEST_F(PdfExport, OptionsChecks)
{
    struct Case {
        QString name;
        bool all;
        int qualityIndex;
        int pages;
        int answer;     // to the question, 0 when none is expected
        bool accepted;
    } cases[] = {
        {QString(), true, 0, 3, 0, false},
        {QStringLiteral("a.pdf"), true, 2, 3, IDNO, false},
        {QStringLiteral("a.pdf"), true, 2, 3, IDYES, true},
        {QStringLiteral("a.pdf"), true, 1, 4, 0, true},
        {QStringLiteral("a.pdf"), true, 1, 5, IDYES, true},
        {QStringLiteral("a.pdf"), false, 3, 1, IDNO, false},
        {QStringLiteral("a.pdf"), false, 2, 9, 0, true},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        CPDFOptionsDlg dlg;
        dlg.m_nPageCount = c.pages;
        dlg.m_strFileName = c.name;
        dlg.OnInitDialog();
        EXPECT_TRUE(dlg.AllPagesButton()->isChecked());
        EXPECT_EQ(dlg.QualityList()->currentText(), QStringLiteral("3"));
        (c.all ? dlg.AllPagesButton() : dlg.CurrentPageButton())->setChecked(true);
        dlg.QualityList()->setCurrentIndex(c.qualityIndex);
        if (c.answer)
            boxes.Answer(c.answer);
        dlg.OnOK();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.name.isEmpty()) {
            EXPECT_EQ(boxes.Texts(), QStringList{CPDFOptionsDlg::kNoFileNameText});
        } else if (c.answer) {
            EXPECT_EQ(boxes.Texts(), QStringList{CPDFOptionsDlg::kLongProcessText});
        } else {
            EXPECT_TRUE(boxes.Texts().isEmpty());
        }
        if (c.accepted) {
            EXPECT_FLOAT_EQ(dlg.m_fQuality, float(c.qualityIndex + 1));
        }
    }
}

TEST_F(PdfExport, BrowseAddsPdf)
{
    for (const char* typed : {"b", "b.txt", "b.PDF"}) {
        CPDFOptionsDlg dlg;
        dlg.OnInitDialog();
        Answer(QString::fromLatin1(typed), 1);
        dlg.OnBnClickedBrowse();
        const QString expected = QString::fromLatin1(typed).endsWith(QStringLiteral("PDF"))
            ? Path(QString::fromLatin1(typed))
            : Path(QString::fromLatin1(typed) + QStringLiteral(".pdf"));
        EXPECT_EQ(dlg.FileNameEdit()->text(), expected);
        EXPECT_EQ(app.m_strDocumentPath, Path(QString::fromLatin1(typed)));
    }
    EXPECT_EQ(fileRequests.back().filter, QStringLiteral("PDF file(*.pdf)|*.pdf|"));
}

// A name typed into the field is taken as one chosen with Browse: a bare
// name goes to the folder Browse starts in and ".pdf" is added when it is
// missing; a folder, a folder that does not exist and a file the user will
// not replace keep the dialog open with a message.
TEST_F(PdfExport, TypedNameIsCheckedLikeBrowse)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.pdf")));
    {
        QFile f(Path(QStringLiteral("old.pdf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    struct Case {
        QString typed;
        int answer;         // to the overwrite question, 0 when none comes
        QString result;     // empty: the dialog stays open
        const char* message;
    } cases[] = {
        {QStringLiteral("report"), 0, Path(QStringLiteral("report.pdf")), nullptr},
        {QStringLiteral("  ") + Path(QStringLiteral("a.PDF")), 0, Path(QStringLiteral("a.PDF")), nullptr},
        {Path(QStringLiteral("b.kvdf")), 0, Path(QStringLiteral("b.kvdf.pdf")), nullptr},
        {Path(QStringLiteral("sub.pdf")), 0, QString(), "is a folder"},
        {Path(QStringLiteral("missing/c.pdf")), 0, QString(), "does not exist"},
        {Path(QStringLiteral("old.pdf")), IDNO, QString(), "The following file exists"},
        {Path(QStringLiteral("old.pdf")), IDYES, Path(QStringLiteral("old.pdf")), "The following file exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.Clear();
        app.m_strDocumentPath = dir.path();
        CPDFOptionsDlg dlg;
        dlg.m_nPageCount = 1;
        dlg.OnInitDialog();
        dlg.QualityList()->setCurrentIndex(0);
        dlg.show();
        QTest::keyClicks(dlg.FileNameEdit(), c.typed);
        if (c.answer)
            boxes.Answer(c.answer);
        QPushButton* ok = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dlg.result() == QDialog::Accepted, !c.result.isEmpty());
        if (c.message) {
            ASSERT_EQ(boxes.Texts().size(), 1);
            EXPECT_TRUE(boxes.Texts()[0].contains(QString::fromLatin1(c.message))) << boxes.Texts()[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.Texts().isEmpty());
        }
        if (!c.result.isEmpty()) {
            EXPECT_EQ(dlg.m_strFileName, c.result);
            EXPECT_EQ(app.m_strDocumentPath, c.result);
        } else {
            EXPECT_EQ(app.m_strDocumentPath, dir.path());
        }
    }
    EXPECT_EQ(ReadAll(Path(QStringLiteral("old.pdf"))), QByteArray("earlier"));
}

// Through the command: a name typed into the options dialog receives the PDF.
TEST_F(PdfExport, TypedNameReceivesThePdf)
{
    pdfTyped = QStringLiteral("typed");
    pdfQualityIndex = 0;
    view->OnFileExportAsPdf();
    const QString file = Path(QStringLiteral("typed.pdf"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("PDF file has been successfully created at:\n") + file});
    EXPECT_TRUE(ReadAll(file).startsWith("%PDF"));
}

// A PDF that cannot be written says so; a writer that does not finish
// leaves the earlier file as it was.
TEST_F(PdfExport, FailedWritingKeepsTheEarlierFile)
{
    const QString missing = Path(QStringLiteral("nowhere/x.pdf"));
    EXPECT_FALSE(view->RenderPagesForPdf(missing, 1.0f, -1));
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("Error writing to pdf file: ") + missing
                          + QStringLiteral("\nFile may be used by some other application. Close the file and try again.")});

    const QString file = Path(QStringLiteral("keep.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    {
        PdfWriter writer(file, 100, 100, QStringLiteral("p"));
        ASSERT_TRUE(writer.Open());
        QImage page(10, 10, QImage::Format_RGB888);
        page.fill(Qt::white);
        ASSERT_TRUE(writer.AddPage(page));
    }
    EXPECT_EQ(ReadAll(file), QByteArray("earlier"));
    {
        PdfWriter writer(file, 100, 100, QStringLiteral("p"));
        ASSERT_TRUE(writer.Open());
        EXPECT_FALSE(writer.Finish());   // no page
    }
    EXPECT_EQ(ReadAll(file), QByteArray("earlier"));
}

// The message that says how the export went shows the arrow: the wait
// cursor of the work is gone before it, and does not come back after it.
TEST_F(PdfExport, TheMessageAfterTheExportShowsTheArrow)
{
    pdfName = Path(QStringLiteral("all.pdf"));
    pdfQualityIndex = 0;
    {
        CursorAtMessages messages;
        view->RouteCommand(Cmd::ID_FILE_EXPORT_PDF);
        EXPECT_EQ(messages.seen, QStringList{QStringLiteral("arrow: PDF file has been successfully created at:")});
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        CursorAtMessages messages;
        EXPECT_FALSE(view->RenderPagesForPdf(Path(QStringLiteral("nowhere/x.pdf")), 1.0f, -1));
        ASSERT_EQ(messages.seen.size(), 1);
        EXPECT_TRUE(messages.seen[0].startsWith(QStringLiteral("arrow: Error writing to pdf file"))) << messages.seen[0].toStdString();
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Pages made on several workers come out in page order with the very
// pixels the page renderer draws for each page on one thread: shapes with
// shadows, turned and translucent shapes, text and pictures, on more pages
// than there are workers.
TEST_F(PdfExport, PagesMadeInParallelDecodeToThePagesPixels)
{
    const int pages = 9;
    doc.m_nPageCount = pages;
    qDeleteAll(doc.m_elements);
    doc.m_elements.clear();
    for (int page = 1; page <= pages; ++page) {
        CRectangle* box = Box(page, {60 + page * 20, 80, 400, 300}, qRgba(30 * page, 200, 90, 255));
        box->m_bShadow = page % 2;
        box->m_nAngle = page * 17;
        box->m_nOpacity = page % 3 ? 255 : 120;
        doc.m_elements.append(box);
        auto* star = new CShapeStar(QPoint(500, 500), QPoint(700, 650 + page * 10));
        star->m_nPage = page;
        star->m_clrFill = qRgba(200, 20 * page, 40, 255);
        doc.m_elements.append(star);
        auto* text = new CText(QPoint(100, 700), QPoint(700, 900));
        text->m_nPage = page;
        text->m_strText = QStringLiteral("Page %1 of the parallel export").arg(page);
        doc.m_elements.append(text);
        QImage photo(60, 40, QImage::Format_ARGB32);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                photo.setPixel(x, y, qRgb(x * 4, y * 6, (x * y + page) & 0xFF));
        auto* picture = new CQdImage(QPoint(120, 400), QPoint(120, 400), photo, 300, 200, 0);
        picture->m_nPage = page;
        doc.m_elements.append(picture);
    }
    const float quality = 1.0f;
    const QString path = Path(QStringLiteral("parallel.pdf"));
    for (int workers : {1, 4}) {
        ScopedParallelWorkers forced(workers);
        ASSERT_TRUE(view->RenderPagesForPdf(path, quality, -1)) << workers;
        const ParsedPdf pdf = ParsePdf(ReadAll(path));
        EXPECT_TRUE(pdf.valid) << workers;
        EXPECT_EQ(pdf.count, pages) << workers;
        ASSERT_EQ(pdf.pictures.size(), pages) << workers;
        for (int page = 1; page <= pages; ++page) {
            QImage expected(850, 1100, QImage::Format_RGB888);
            {
                QPainter painter(&expected);
                RenderPage(painter, doc.m_elements, page, quality);
            }
            EXPECT_TRUE(pdf.pictures[page - 1] == expected) << "page " << page << " on " << workers << " workers";
        }
    }
}

// Pages go to the file as they are added: the file grows page by page
// while the writer holds at most one page's compressed picture.
TEST(PdfWriter, MemoryStaysAtOnePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.pdf"));
    PdfWriter writer(path, 2159, 2794, QStringLiteral("producer (1)"));
    ASSERT_TRUE(writer.Open());
    QImage page(200, 200, QImage::Format_RGB888);
    const qint64 raw = qint64(page.width()) * page.height() * 3;
    QRandomGenerator rng(7);
    for (int i = 0; i < 12; ++i) {
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                page.setPixel(x, y, rng.generate() | 0xFF000000);
        ASSERT_TRUE(writer.AddPage(page));
        EXPECT_GE(writer.BytesInFile(), (i + 1) * raw * 9 / 10);
    }
    EXPECT_LE(writer.PeakBufferedBytes(), raw + raw / 100 + 1024);
    ASSERT_TRUE(writer.Finish());
    const QByteArray data = ReadAll(path);
    EXPECT_TRUE(data.contains("/Producer (producer \\(1\\))"));
    const ParsedPdf pdf = ParsePdf(data);
    EXPECT_TRUE(pdf.valid);
    EXPECT_EQ(pdf.count, 12);
    EXPECT_EQ(pdf.pictures.size(), 12);
}

// In the program's window: the command runs from the menu, the progress bar
// stands in the status bar while the pages are made (full at the success
// message) and is gone afterwards, the message pane says "Ready".
TEST(PdfExportInFrame, ProgressBarAndStatus)
{
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    CLumettoView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    CLumettoDoc* doc = view->GetDocument();
    doc->m_nWidth = 200;
    doc->m_nHeight = 100;
    doc->m_nPageCount = 2;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.pdf"));
    const DialogResponder before = SetDialogResponder([&](QDialog& d) {
        if (auto* pdf = qobject_cast<CPDFOptionsDlg*>(&d)) {
            pdf->FileNameEdit()->setText(path);
            pdf->QualityList()->setCurrentIndex(0);
            pdf->OnOK();
            return pdf->result();
        }
        return int(QDialog::Rejected);
    });
    bool busy = false;
    int position = -1;
    const MessageBoxResponder boxesBefore = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        if (r.text.startsWith(QStringLiteral("PDF file has been successfully created"))) {
            busy = frame->IsBusy();
            position = frame->m_wndProgress.GetPos();
        }
        return DefaultAnswer(r.type);
    });
    ASSERT_TRUE(frame->Commands()->Execute(ID_FILE_EXPORT_PDF));
    SetMessageBoxResponder(boxesBefore);
    SetDialogResponder(before);
    EXPECT_TRUE(busy);
    EXPECT_EQ(position, 6);
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_EQ(frame->GetPaneText(0), QStringLiteral("Ready"));
    EXPECT_EQ(ParsePdf(ReadAll(path)).count, 2);
}
