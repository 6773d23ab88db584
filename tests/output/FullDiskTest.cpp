// Saves that meet a full disk. The process's file-size limit stands in for
// the disk: a write that crosses it is cut short and the next one fails, as
// on a disk that fills up part-way through a save. Every save path must say
// that it failed and leave the earlier file as it was.

#include "TestSupport.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "elements/CQdImage.h"
#include "output/DataEntryExport.h"
#include "output/PdfWriter.h"
#include "platform/Archive.h"
#include "platform/Document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// While alive, no file of this process may grow past the given size.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);   // the write fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(bytes);
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool Ok() const { return m_ok; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Pixels that do not compress, so a larger picture makes a larger file.
QImage Noise(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator random(side);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A document of the framework that writes a block of bytes.
class BytesDocument : public Document {
public:
    QByteArray m_bytes;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar.WriteBytes(m_bytes.constData(), m_bytes.size());
    }
};

} // namespace

struct FullDisk : ::testing::Test {
    ScopedSettingsFolder settings;
    CLumettoApp app;
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view = std::make_unique<CLumettoView>(&doc);
    BytesDocument bytesDoc;

    // A publication holding one picture of side x side noise.
    void SetPicture(int side)
    {
        qDeleteAll(doc.m_elements);
        doc.m_elements.clear();
        auto* picture = new CQdImage(QPoint(60, 60), QPoint(60, 60), Noise(side), doc.m_nWidth, doc.m_nHeight, 0);
        picture->m_nPage = 1;
        doc.m_elements.append(picture);
    }
};

// A save whose last write, or one before it, fails reports the failure and
// keeps the earlier file byte for byte; no half-written file is left beside it.
TEST_F(FullDisk, EverySaveKeepsTheEarlierFile)
{
    struct Saver {
        const char* what;
        const char* name;          // the file the save makes
        std::function<bool(const QString& folder, int side)> save;
    };
    const Saver savers[] = {
        {"publication", "a.kvdf",
         [this](const QString& folder, int side) {
             SetPicture(side);
             return doc.OnSaveDocument(folder + QStringLiteral("/a.kvdf"));
         }},
        {"template", "a.kvdt",
         [this](const QString& folder, int side) {
             SetPicture(side);
             return doc.SaveAsTemplate(folder + QStringLiteral("/a.kvdt"));
         }},
        {"picture export", "a1.bmp",
         [this](const QString& folder, int side) {
             const qsizetype before = boxes.Requests().size();
             view->SaveBitmapToFile(folder + QStringLiteral("/a.bmp"), Noise(side).convertToFormat(QImage::Format_RGB888),
                                    1, false);
             return boxes.Requests().size() == before;
         }},
        {"PDF export", "a.pdf",
         [](const QString& folder, int side) {
             PdfWriter writer(folder + QStringLiteral("/a.pdf"), 1000, 1000, QStringLiteral("test"));
             return writer.Open() && writer.AddPage(Noise(side)) && writer.Finish();
         }},
        {"data-entry export", "a.csv",
         [](const QString& folder, int side) {
             return DataEntryExport::WriteExportFile(folder + QStringLiteral("/a.csv"),
                                                     QByteArray(side * side * 3, 'x'));
         }},
        {"framework document", "a.doc",
         [this](const QString& folder, int side) {
             bytesDoc.m_bytes = QByteArray(side * side * 4, 'y');
             return bytesDoc.OnSaveDocument(folder + QStringLiteral("/a.doc"));
         }},
    };
    constexpr int kSmall = 40;
    constexpr int kLarge = 190;
    for (const Saver& saver : savers) {
        SCOPED_TRACE(saver.what);
        // How large the new file would be.
        QTemporaryDir scratch;
        ASSERT_TRUE(saver.save(scratch.path(), kLarge));
        const qint64 full = QFileInfo(scratch.filePath(QString::fromLatin1(saver.name))).size();
        ASSERT_GT(full, 10000);

        for (const qint64 shortBy : {qint64(1), qint64(100), qint64(5000), full / 2}) {
            SCOPED_TRACE(shortBy);
            QTemporaryDir folder;
            const QString target = folder.filePath(QString::fromLatin1(saver.name));
            ASSERT_TRUE(saver.save(folder.path(), kSmall));
            const QByteArray earlier = ReadAll(target);
            ASSERT_FALSE(earlier.isEmpty());
            boxes.Clear();
            bool saved = true;
            {
                FileSizeLimit limit(full - shortBy);
                ASSERT_TRUE(limit.Ok());
                saved = saver.save(folder.path(), kLarge);
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(ReadAll(target), earlier);
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QString::fromLatin1(saver.name)});
        }
    }
    // The user is told, and told that the earlier file is still there.
    boxes.Clear();
    QTemporaryDir folder;
    SetPicture(kSmall);
    ASSERT_TRUE(doc.OnSaveDocument(folder.filePath(QStringLiteral("b.kvdf"))));
    SetPicture(kLarge);
    {
        FileSizeLimit limit(20000);
        EXPECT_FALSE(doc.OnSaveDocument(folder.filePath(QStringLiteral("b.kvdf"))));
    }
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts().first().contains(QStringLiteral("The file on disk was left as it was.")));
}
