// The picture open dialog: the preview of the selected picture with its
// pixel size, the "Show Preview" box, files that cannot be shown, and the
// dialog reached through RunFileDialog.

#include "TestSupport.h"

#include "document/CLumettoDoc.h"
#include "document/FileHelpers.h"
#include "platform/MessageBox.h"
#include "properties/CBmpDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <zlib.h>

namespace {

void ProcessDialogEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The file list the user sees (list or detail view).
QAbstractItemView* FileView(QFileDialog& dialog)
{
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
        const QString name = view->objectName();
        if ((name == QLatin1String("listView") || name == QLatin1String("treeView")) && view->isVisible())
            return view;
    }
    return nullptr;
}

// Clicks the file of that name in the dialog's list, once the folder has
// been read. False when it does not show up.
bool ClickFile(QFileDialog& dialog, const QString& name)
{
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        ProcessDialogEvents();
        QAbstractItemView* view = FileView(dialog);
        if (!view || !view->model()) {
            QTest::qWait(10);
            continue;
        }
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex index = view->model()->index(row, 0, root);
            if (index.data().toString() != name)
                continue;
            view->scrollTo(index);
            ProcessDialogEvents();
            const QRect rect = view->visualRect(index);
            if (rect.isEmpty())
                break;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            ProcessDialogEvents();
            return true;
        }
        QTest::qWait(10);
    }
    return false;
}

// Clicks a check box on its indicator.
void ClickBox(QCheckBox& box)
{
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box.height() / 2));
    ProcessDialogEvents();
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
           std::abs(qBlue(a) - qBlue(b)) < 24;
}

class BmpDialog : public ::testing::Test {
protected:
    BmpDialog() { g_bShowPreview = true; }
    ~BmpDialog() override
    {
        g_bShowPreview = true;
        g_pPreviewImage = QImage();
        g_hPreviewBitmap = QImage();
        SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogResult{}; });
        SetDialogResponder([](QDialog&) { return 2; });
    }

    QString SavePicture(const QString& name, int width, int height, QRgb colour, const char* format)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }
    QString SaveBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::unique_ptr<CBmpDialog> OpenDialog()
    {
        auto dialog = std::make_unique<CBmpDialog>();
        dialog->setDirectory(folder.path());
        dialog->show();
        ProcessDialogEvents();
        return dialog;
    }
    static QImage Shot(const CBmpDialog& dialog) { return dialog.m_wndPreview->grab().toImage(); }

    QTemporaryDir folder;
};

} // namespace

TEST(BmpDialogLayout, PreviewRectFitsAndCentres)
{
    const QRect area(0, 0, 150, 90);
    const struct {
        int pw, ph;
        QRect expected;
    } cases[] = {
        {40, 30, QRect(55, 30, 40, 30)},     // fits: own size, centred
        {150, 90, QRect(0, 0, 150, 90)},     // exactly the area
        {800, 200, QRect(0, 26, 150, 37)},   // wide: full width, 37 = trunc(0.25 * 150)
        {100, 400, QRect(64, 0, 22, 90)},    // tall: full height, 22 = trunc(0.25 * 90)
        {200, 200, QRect(30, 0, 90, 90)},    // square and too big: full height
        {151, 10, QRect(0, 40, 150, 9)},     // one pixel too wide
        {0, 10, QRect()},                    // no pixels: nothing to draw
        {10, 0, QRect()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBmpDialog::PreviewRect(area, c.pw, c.ph), c.expected) << c.pw << " x " << c.ph;
}

TEST_F(BmpDialog, PreviewShowsThePictureAndItsSize)
{
    const struct {
        const char* name;
        const char* format;
        int width, height;
        QRgb colour;
        QRect drawn;      // where it lands in the 150 x 90 area
    } cases[] = {
        {"small.png", "PNG", 40, 30, 0xFFE02020, QRect(55, 30, 40, 30)},
        {"PHOTO.JPG", "JPEG", 300, 100, 0xFF2040E0, QRect(0, 20, 150, 50)},   // ending in capitals
        {"scan.jpeg", "JPEG", 100, 400, 0xFF20C040, QRect(64, 0, 22, 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavePicture(QString::fromLatin1(c.name), c.width, c.height, c.colour, c.format);
        auto dialog = OpenDialog();
        ASSERT_TRUE(ClickFile(*dialog, QString::fromLatin1(c.name)));

        EXPECT_EQ(dialog->m_lblWidth->text(), QStringLiteral("Width: %1 pixels").arg(c.width));
        EXPECT_EQ(dialog->m_lblHeight->text(), QStringLiteral("Height: %1 pixels").arg(c.height));
        EXPECT_EQ(g_hPreviewBitmap.size(), QSize(c.width, c.height));
        EXPECT_TRUE(dialog->m_wndPreview->Message().isEmpty());

        const QImage shot = Shot(*dialog);
        EXPECT_TRUE(Near(shot.pixel(c.drawn.center()), c.colour));
        // Outside the picture's rectangle the area stays empty.
        const QPoint outside = c.drawn.left() > 2 ? QPoint(c.drawn.left() - 2, 45) : QPoint(75, c.drawn.top() - 2);
        EXPECT_FALSE(Near(shot.pixel(outside), c.colour));

        // Accepting the file drops the preview's bitmap.
        QMetaObject::invokeMethod(dialog.get(), "accept");
        EXPECT_TRUE(g_hPreviewBitmap.isNull());
    }
}

TEST_F(BmpDialog, AFileThatCannotBeShownSaysSoInThePreview)
{
    SavePicture(QStringLiteral("good.png"), 20, 10, 0xFFE02020, "PNG");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* words;   // part of the message
    } cases[] = {
        // A placeable metafile header: a real WMF, which cannot be read here.
        {"drawing.wmf", QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(60, '\0'), "wmf"},
        {"broken.png", QByteArray("this is not a picture"), "could not be read"},
        {"empty.jpg", QByteArray(), "could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = SaveBytes(QString::fromLatin1(c.name), c.bytes);
        auto dialog = OpenDialog();
        ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("good.png")));
        ASSERT_EQ(dialog->m_lblWidth->text(), QStringLiteral("Width: 20 pixels"));

        ASSERT_TRUE(ClickFile(*dialog, QString::fromLatin1(c.name)));
        EXPECT_EQ(dialog->m_wndPreview->Message(), CBmpDialog::UnreadableText(path));
        EXPECT_TRUE(dialog->m_wndPreview->Message().contains(QString::fromLatin1(c.words)));
        EXPECT_TRUE(dialog->m_wndPreview->Message().contains(QString::fromLatin1(c.name)));
        // The last picture's size and pixels are gone, not passed off as this file's.
        EXPECT_TRUE(dialog->m_lblWidth->text().isEmpty());
        EXPECT_TRUE(dialog->m_lblHeight->text().isEmpty());
        EXPECT_TRUE(g_hPreviewBitmap.isNull());
        EXPECT_FALSE(Near(Shot(*dialog).pixel(75, 45), 0xFFE02020));

        // The next readable picture replaces the message.
        ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("good.png")));
        EXPECT_TRUE(dialog->m_wndPreview->Message().isEmpty());
        EXPECT_EQ(dialog->m_lblWidth->text(), QStringLiteral("Width: 20 pixels"));
    }
}

namespace {

// A PNG chunk: length, type and data, and the check sum of type and data.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data)
{
    const auto word = [](quint32 v) {
        QByteArray bytes;
        for (int shift : {24, 16, 8, 0})
            bytes.append(char((v >> shift) & 0xFF));
        return bytes;
    };
    const QByteArray body = type + data;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    return word(quint32(data.size())) + body + word(crc);
}

// A PNG whose header claims the size; no pixels follow.
QByteArray PngClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    for (quint32 v : {width, height})
        for (int shift : {24, 16, 8, 0})
            header.append(char((v >> shift) & 0xFF));
    header.append(QByteArray("\x08\x00\x00\x00\x00", 5));   // 8 bits of grey, no interlace
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", QByteArray())
        + PngChunk("IEND", QByteArray());
}

} // namespace

// A picture with more pixels than the program holds: the preview gives the
// reason Insert Picture gives.
TEST_F(BmpDialog, APictureWithTooManyPixelsGivesTheReasonInsertGives)
{
    SavePicture(QStringLiteral("good.png"), 20, 10, 0xFFE02020, "PNG");
    const QString path = SaveBytes(QStringLiteral("huge.png"), PngClaiming(20000, 20000));
    QString insertReason;
    ASSERT_TRUE(LoadBitmapFromFile(path, QSize(), nullptr, &insertReason).isNull());
    ASSERT_TRUE(insertReason.contains(QStringLiteral("20000 x 20000"))) << insertReason.toStdString();

    auto dialog = OpenDialog();
    ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("good.png")));
    ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("huge.png")));
    EXPECT_EQ(dialog->m_wndPreview->Message(), CBmpDialog::UnreadableText(path));
    EXPECT_EQ(dialog->m_lblInfo->text(), insertReason);
    EXPECT_TRUE(dialog->m_lblWidth->text().isEmpty());
    EXPECT_TRUE(g_hPreviewBitmap.isNull());

    // A readable picture takes the reason away.
    ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("good.png")));
    EXPECT_TRUE(dialog->m_lblInfo->text().isEmpty());
    EXPECT_EQ(dialog->m_lblWidth->text(), QStringLiteral("Width: 20 pixels"));
}

// The preview reads a picture under the wait cursor, and gives the arrow
// back afterwards, whether the picture could be read or not.
TEST_F(BmpDialog, PicturesAreReadUnderTheWaitCursor)
{
    SavePicture(QStringLiteral("good.png"), 20, 10, 0xFFE02020, "PNG");
    SaveBytes(QStringLiteral("broken.png"), QByteArray("this is not a picture"));
    QStringList reads;
    const CBmpDialog::PreviewReader before =
        CBmpDialog::SetPreviewReader([&](const QString& path, QSize* fullSize, QString* error) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            reads << QFileInfo(path).fileName()
                      + (cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral(": wait") : QString());
            return LoadBitmapFromFile(path, QSize(), fullSize, error);
        });
    auto dialog = OpenDialog();
    ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("good.png")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("broken.png")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    CBmpDialog::SetPreviewReader(before);
    EXPECT_TRUE(reads.contains(QStringLiteral("good.png: wait"))) << reads.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(reads.contains(QStringLiteral("broken.png: wait"))) << reads.join(QLatin1Char('|')).toStdString();
    for (const QString& read : reads)
        EXPECT_TRUE(read.endsWith(QStringLiteral(": wait"))) << read.toStdString();
}

TEST_F(BmpDialog, OtherEndingsLeaveThePreviewAsItWas)
{
    SavePicture(QStringLiteral("first.png"), 30, 20, 0xFFE02020, "PNG");
    // Readable picture data, but the ending is not one the dialog previews.
    SavePicture(QStringLiteral("second.tiff"), 60, 60, 0xFF2040E0, "PNG");
    SavePicture(QStringLiteral("third.txt"), 60, 60, 0xFF2040E0, "PNG");
    auto dialog = OpenDialog();
    ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("first.png")));
    for (const char* name : {"second.tiff", "third.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ClickFile(*dialog, QString::fromLatin1(name)));
        EXPECT_EQ(dialog->m_lblWidth->text(), QStringLiteral("Width: 30 pixels"));
        EXPECT_EQ(dialog->m_lblHeight->text(), QStringLiteral("Height: 20 pixels"));
        EXPECT_TRUE(Near(Shot(*dialog).pixel(75, 45), 0xFFE02020));
    }
}

TEST_F(BmpDialog, ShowPreviewBoxSwitchesThePreviewAndIsRemembered)
{
    SavePicture(QStringLiteral("first.png"), 30, 20, 0xFFE02020, "PNG");
    SavePicture(QStringLiteral("second.png"), 50, 40, 0xFF2040E0, "PNG");
    {
        auto dialog = OpenDialog();
        EXPECT_TRUE(dialog->m_chkShowPreview->isChecked());
        ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("first.png")));
        ASSERT_EQ(dialog->m_lblWidth->text(), QStringLiteral("Width: 30 pixels"));

        // Clearing the box empties the preview and the texts at once.
        ClickBox(*dialog->m_chkShowPreview);
        EXPECT_FALSE(g_bShowPreview);
        EXPECT_TRUE(dialog->m_lblWidth->text().isEmpty());
        EXPECT_TRUE(dialog->m_lblHeight->text().isEmpty());
        EXPECT_TRUE(g_pPreviewImage.isNull());
        EXPECT_TRUE(g_hPreviewBitmap.isNull());
        EXPECT_FALSE(Near(Shot(*dialog).pixel(75, 45), 0xFFE02020));

        // With the box clear a new selection shows nothing.
        ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("second.png")));
        EXPECT_TRUE(dialog->m_lblWidth->text().isEmpty());
        EXPECT_TRUE(g_hPreviewBitmap.isNull());
        dialog->reject();
    }
    // The next dialog opens with the box as it was left.
    auto dialog = OpenDialog();
    EXPECT_FALSE(dialog->m_chkShowPreview->isChecked());
    ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("second.png")));
    EXPECT_TRUE(dialog->m_lblWidth->text().isEmpty());

    // Ticking it again previews the file already selected.
    ClickBox(*dialog->m_chkShowPreview);
    EXPECT_TRUE(g_bShowPreview);
    EXPECT_EQ(dialog->m_lblWidth->text(), QStringLiteral("Width: 50 pixels"));
    EXPECT_EQ(dialog->m_lblHeight->text(), QStringLiteral("Height: 40 pixels"));
    EXPECT_TRUE(Near(Shot(*dialog).pixel(75, 45), 0xFF2040E0));
}

TEST_F(BmpDialog, EachRunStartsWithAnEmptyPreview)
{
    SavePicture(QStringLiteral("first.png"), 30, 20, 0xFFE02020, "PNG");
    {
        auto dialog = OpenDialog();
        ASSERT_TRUE(ClickFile(*dialog, QStringLiteral("first.png")));
        dialog->reject();
    }
    auto dialog = OpenDialog();
    EXPECT_TRUE(g_hPreviewBitmap.isNull());
    EXPECT_TRUE(dialog->m_lblWidth->text().isEmpty());
    EXPECT_FALSE(Near(Shot(*dialog).pixel(75, 45), 0xFFE02020));
}

TEST_F(BmpDialog, TheSeamScriptsThePreviewDialog)
{
    const QString path = SavePicture(QStringLiteral("chosen.png"), 64, 48, 0xFFE02020, "PNG");
    SetFileDialogResponder(nullptr);

    // Asked for with a preview, the real dialog is the picture dialog; a
    // dialog responder can drive it like a user and choose the file.
    FileDialogRequest request;
    request.open = true;
    request.initialPath = folder.path();
    request.filter = QStringLiteral("PNG Files (*.png)|*.png|All Files (*.*)|*.*||");
    request.preview = true;
    QString widthShown;
    bool wasPictureDialog = false;
    SetDialogResponder([&](QDialog& d) {
        auto* dialog = qobject_cast<CBmpDialog*>(&d);
        wasPictureDialog = dialog != nullptr;
        if (!dialog || !ClickFile(*dialog, QStringLiteral("chosen.png")))
            return int(QDialog::Rejected);
        widthShown = dialog->m_lblWidth->text();
        return int(QDialog::Accepted);
    });
    FileDialogResult result = RunFileDialog(request);
    EXPECT_TRUE(wasPictureDialog);
    EXPECT_EQ(widthShown, QStringLiteral("Width: 64 pixels"));
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(result.filterIndex, 1);

    // Without the flag the dialog is a plain one.
    request.preview = false;
    result = RunFileDialog(request);
    EXPECT_FALSE(wasPictureDialog);
    EXPECT_FALSE(result.accepted);

    // A file-dialog responder still answers in place of any dialog.
    QList<FileDialogRequest> seen;
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        seen << r;
        return FileDialogResult{true, path, 1};
    });
    request.preview = true;
    result = RunFileDialog(request);
    EXPECT_EQ(result.path, path);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].preview);
}

TEST_F(BmpDialog, PictureCommandsAskForThePreview)
{
    CLumettoDoc doc;
    QList<FileDialogRequest> seen;
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        seen << r;
        return FileDialogResult{};   // Cancel: nothing changes
    });
    doc.OnSelectBackgroundImage();
    doc.OnInsertPicture();
    ASSERT_EQ(seen.size(), 2);
    for (const FileDialogRequest& r : seen) {
        EXPECT_TRUE(r.preview);
        EXPECT_TRUE(r.open);
        EXPECT_TRUE(r.filter.startsWith(QStringLiteral("All supported formats(jpg,bmp,gif,png,wmf,tif)|")));
    }
    EXPECT_TRUE(doc.m_elements.isEmpty());
}
