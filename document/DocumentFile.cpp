// The publication file: header, element list, tail; the older layout; the
// page-relative positions of the file; reconnecting the data source; the
// document's open, save and Save dialog.
//
// Reading never trusts the file: everything is read into a list and values
// of its own first, every count, size and page number is checked, and only
// a file read whole goes into the document. A damaged file changes nothing.

#include "document/CLumettoDoc.h"

#include "document/DocumentHost.h"
#include "document/DataSourceReconnect.h"
#include "document/StoredConnection.h"
#include "elements/PointListShapes.h"
#include "platform/Archive.h"
#include "platform/CheckedSaveFile.h"
#include "platform/InputFile.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <sys/stat.h>

const QString CLumettoDoc::kProductName = QStringLiteral("Pressmoor");
const QString CLumettoDoc::kCompanyName = QStringLiteral("Quendry Systems");
const QString CLumettoDoc::kPublicationTag = QStringLiteral("kvdf");
const QString CLumettoDoc::kLabelTag = QStringLiteral("lblf");
const QString CLumettoDoc::kPublicationFilter = QStringLiteral("Pressmoor Publications (*.kvdf)|*.kvdf; |All Files (*.*)|*.*|");

const QString CLumettoDoc::kWrongFormatMessage =
    QStringLiteral("The file has wrong format and not made to be used with this application.");
const QString CLumettoDoc::kOlderVersionMessage = QStringLiteral(
    "This file is created with an earlier version of Quendry Pressmoor.\nYou can open it, but after you save the "
    "file you have to use the latest version to modify your card.\n\nIf you want to keep the old file version, "
    "take a copy of the file before saving.");
const QString CLumettoDoc::kReconnectMessage = QStringLiteral(
    "Could not connect to the database. \nPlease reconnect to the database by clicking \non 'Set Database'! "
    "And ignore the error messages.");

namespace {

// The page's top-left corner lies at (50, 50) in memory and at (0, 0) in
// the file.
constexpr int kPageOffset = 50;

// Bounds of what a publication may hold.
constexpr int kMaxPages = 40;
constexpr int kMinPageSize = 5;        // 0.05 inch, the smallest size the size dialogs take
constexpr int kMaxPageSize = 2500;     // 25 inches, the largest
constexpr int kMaxSheetSize = 20000;   // 200 inches of printer paper
// Element corners lie at most this far (10,000 inches) from the page.
constexpr int kMaxCoordinate = 1000000;
// Every element takes at least its class tag and the common block of the
// older record layout, so a count larger than the data could hold is
// refused before anything is made.
constexpr qint64 kMinElementBytes = 2 + 60;

// The old numbering of the categories that the current one renames.
int RenumberOldCategory(int category)
{
    switch (category) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 6;
    case 3: return 0;
    case 4: return 1;
    case 5: return 7;
    case 6: return 12;
    default: return category;
    }
}

[[noreturn]] void Damaged(const QString& what)
{
    CArchive::ThrowException(CArchiveException::generic, what);
}

qint32 ReadInt(CArchive& ar)
{
    qint32 v = 0;
    ar >> v;
    return v;
}

// A coordinate moved by d; positions never come near the int range, this
// only keeps a damaged value from overflowing.
int Shift(int v, int d)
{
    const qint64 r = qint64(v) + d;
    return int(std::clamp<qint64>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

ElementRect Shifted(const ElementRect& r, int d)
{
    return ElementRect(Shift(r.left, d), Shift(r.top, d), Shift(r.right, d), Shift(r.bottom, d));
}

bool IsSaneCoordinate(int v)
{
    return v >= -kMaxCoordinate && v <= kMaxCoordinate;
}

// The page size of the file: hundredths of an inch from the value stored
// times 1000, rounded to the nearest.
int SizeFromX1000(qint32 value)
{
    return int(std::trunc(double(value) / 1000.0 + 0.5));
}

// Moves every element to the page-relative form of the file for the life of
// the object and back afterwards, also when writing fails. Elements come
// back exactly where they were: the points of curves are put back as they
// were rather than shifted back in floating point, which could move a
// fractional point left of or above the page by a rounding step.
class PageRelativeShift {
public:
    explicit PageRelativeShift(const QList<CElement*>& elements)
    {
        m_saved.reserve(size_t(elements.size()));
        for (CElement* pElement : elements) {
            Saved saved;
            saved.pElement = pElement;
            saved.rect = pElement->GetRect();
            if (auto* pCurve = dynamic_cast<CClosedCurve*>(pElement))
                saved.points = CopyOf(pCurve->m_pPoints.get(), pCurve->m_nCount);
            else if (auto* pLine = dynamic_cast<CFreehandLine*>(pElement))
                saved.points = CopyOf(pLine->m_pPoints.get(), pLine->m_nCount);
            m_saved.push_back(std::move(saved));
            pElement->MoveTo(Shifted(m_saved.back().rect, -kPageOffset));
        }
    }
    ~PageRelativeShift()
    {
        for (Saved& saved : m_saved) {
            saved.pElement->MoveTo(saved.rect);
            if (auto* pCurve = dynamic_cast<CClosedCurve*>(saved.pElement))
                PutBack(saved.points, pCurve->m_pPoints.get(), pCurve->m_nCount);
            else if (auto* pLine = dynamic_cast<CFreehandLine*>(saved.pElement))
                PutBack(saved.points, pLine->m_pPoints.get(), pLine->m_nCount);
        }
    }
    PageRelativeShift(const PageRelativeShift&) = delete;
    PageRelativeShift& operator=(const PageRelativeShift&) = delete;

private:
    struct Saved {
        CElement* pElement = nullptr;
        ElementRect rect;
        std::vector<CurvePoint> points;
    };
    static std::vector<CurvePoint> CopyOf(const CurvePoint* points, int count)
    {
        if (!points || count <= 0)
            return {};
        return std::vector<CurvePoint>(points, points + count);
    }
    static void PutBack(const std::vector<CurvePoint>& saved, CurvePoint* points, int count)
    {
        if (points && size_t(count) == saved.size())
            std::copy(saved.begin(), saved.end(), points);
    }
    std::vector<Saved> m_saved;
};

// What a publication file holds, read whole before any of it goes into the
// document.
struct PublicationContent {
    int version = 0;
    std::vector<std::unique_ptr<CElement>> elements;
    int width = 0;
    int height = 0;
    int widthX1000 = 0;
    int heightX1000 = 0;
    int sheetWidth = 0;
    int sheetHeight = 0;
    int category = 0;
    QString dataSource;
    int pageCount = 1;
};

void ReadElementList(CArchive& ar, PublicationContent& content)
{
    const quint32 count = ar.ReadCount(kMinElementBytes);
    content.elements.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        std::unique_ptr<CObject> object(ar.ReadObject());
        if (!object)
            Damaged(QStringLiteral("The element list has an empty entry."));
        auto* pElement = dynamic_cast<CElement*>(object.get());
        if (!pElement)
            CArchive::ThrowException(CArchiveException::badClass,
                                     QStringLiteral("The element list holds an object that is not a page element."));
        object.release();
        content.elements.emplace_back(pElement);
    }
}

void CheckPageSize(int width, int height)
{
    if (width < kMinPageSize || width > kMaxPageSize || height < kMinPageSize || height > kMaxPageSize)
        Damaged(QStringLiteral("The page size %1 x %2 is out of range.").arg(width).arg(height));
}

void CheckElements(const PublicationContent& content, bool checkPages)
{
    for (const auto& pElement : content.elements) {
        const ElementRect r = pElement->GetRect();
        if (!IsSaneCoordinate(r.left) || !IsSaneCoordinate(r.top) || !IsSaneCoordinate(r.right)
            || !IsSaneCoordinate(r.bottom))
            Damaged(QStringLiteral("An element lies far outside the page."));
        if (checkPages && (pElement->m_nPage < 1 || pElement->m_nPage > content.pageCount))
            Damaged(QStringLiteral("An element lies on page %1 of a publication of %2 pages.")
                        .arg(pElement->m_nPage).arg(content.pageCount));
    }
}

// The tail of the current layout.
void ReadTail(CArchive& ar, PublicationContent& content)
{
    content.widthX1000 = ReadInt(ar);
    content.heightX1000 = ReadInt(ar);
    content.sheetWidth = ReadInt(ar);
    content.sheetHeight = ReadInt(ar);
    content.category = ReadInt(ar);
    content.dataSource = ar.ReadString();
    content.pageCount = ReadInt(ar);

    content.width = SizeFromX1000(content.widthX1000);
    content.height = SizeFromX1000(content.heightX1000);
    CheckPageSize(content.width, content.height);
    if (content.sheetWidth < 1 || content.sheetWidth > kMaxSheetSize || content.sheetHeight < 1
        || content.sheetHeight > kMaxSheetSize)
        Damaged(QStringLiteral("The sheet size %1 x %2 is out of range.")
                    .arg(content.sheetWidth).arg(content.sheetHeight));
    if (content.pageCount < 1 || content.pageCount > kMaxPages)
        Damaged(QStringLiteral("The publication has %1 pages; it may have 1 to %2.")
                    .arg(content.pageCount).arg(kMaxPages));
}

// The tail of the older layout: four values that are dropped, the page size
// in hundredths of an inch and the category in the old numbering.
void ReadOlderTail(CArchive& ar, PublicationContent& content)
{
    for (int i = 0; i < 4; ++i)
        (void)ReadInt(ar);
    content.width = ReadInt(ar);
    content.height = ReadInt(ar);
    content.category = RenumberOldCategory(ReadInt(ar));
    CheckPageSize(content.width, content.height);
    content.widthX1000 = content.width * 1000;
    content.heightX1000 = content.height * 1000;
}

} // namespace

// --- header ----------------------------------------------------------------------

bool CLumettoDoc::SerializeHeader(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(kProductName);
        ar.WriteString(kCompanyName);
        ar.WriteString(kPublicationTag);
        ar << qint32(kFileVersion);
        return true;
    }
    (void)ar.ReadString();   // product name, not checked
    (void)ar.ReadString();   // company name, not checked
    const QString tag = ar.ReadString();
    if (tag != kPublicationTag && tag != kLabelTag)
        return false;
    // The element records that follow have the layout of this version.
    ar.m_nFileVersion = ReadInt(ar);
    ar.m_nElementStreamFlag = 2;
    return true;
}

// --- the whole file ----------------------------------------------------------------

void CLumettoDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeHeader(ar);
        {
            const PageRelativeShift shift(m_elements);
            ar.WriteCount(quint32(m_elements.size()));
            for (const CElement* pElement : std::as_const(m_elements))
                ar.WriteObject(pElement);
            ar << qint32(m_nWidthX1000) << qint32(m_nHeightX1000);
            ar << qint32(m_nSheetWidth) << qint32(m_nSheetHeight);
            ar << qint32(m_nCategory);
            // An Access password read from an older file is not written again.
            ar.WriteString(ConnectionWithoutPassword(m_strDataSource));
            ar << qint32(m_nPageCount);
        }
        UpdateAllViews();
        return;
    }

    if (!SerializeHeader(ar)) {
        // A preview shows no message of its own: its caller reports the
        // reason.
        if (m_bPreviewRead)
            throw CArchiveException(CArchiveException::generic, kWrongFormatMessage);
        AfxMessageBox(kWrongFormatMessage, MB_OK);
        throw CFileRefusedException(CArchiveException::generic, kWrongFormatMessage);
    }

    // Read everything first; the document takes it only when all of it was
    // read. What the file does not hold keeps the document's values.
    PublicationContent content;
    content.version = ar.m_nFileVersion;
    content.sheetWidth = m_nSheetWidth;
    content.sheetHeight = m_nSheetHeight;
    content.dataSource = m_strDataSource;
    content.pageCount = m_nPageCount;
    const bool bOlder = content.version < kFileVersion;
    if (bOlder)
        content.category = ReadInt(ar);   // replaced by the tail's category
    ReadElementList(ar, content);
    if (bOlder) {
        ReadOlderTail(ar, content);
        CheckElements(content, false);
    } else {
        ReadTail(ar, content);
        CheckElements(content, true);
    }

    // Everything was read: the document takes it.
    m_selection.clear();
    m_tracker.RemoveAll();
    DeleteElements(m_elements);
    m_elements.reserve(qsizetype(content.elements.size()));
    for (auto& pElement : content.elements)
        m_elements.append(pElement.release());
    m_nWidth = content.width;
    m_nHeight = content.height;
    m_nWidthX1000 = content.widthX1000;
    m_nHeightX1000 = content.heightX1000;
    m_nCategory = content.category;
    if (!bOlder) {
        m_nSheetWidth = content.sheetWidth;
        m_nSheetHeight = content.sheetHeight;
        m_strDataSource = content.dataSource;
        m_nPageCount = content.pageCount;
    }
    m_nCurrentPage = std::clamp(m_nCurrentPage, 1, m_nPageCount);

    for (CElement* pElement : std::as_const(m_elements)) {
        SetElementKind(pElement);
        if (bOlder)
            pElement->m_nPage = 1;
        pElement->MoveTo(Shifted(pElement->GetRect(), kPageOffset));
    }

    if (m_bPreviewRead) {
        // Only looked at: no message, no data source, and the reader's
        // globals stay as the publications being edited left them.
    } else if (bOlder) {
        UpdateAllViews();
        AfxMessageBox(kOlderVersionMessage, MB_OK);
        g_nFileVersion = kFileVersion;
    } else {
        g_nFileVersion = content.version;
        if (!m_strDataSource.isEmpty())
            ReconnectDataSource();
    }

    SetInitialZoom();
    UpdateAllViews();
}

void CLumettoDoc::ReconnectDataSource()
{
    DataSourceRecords records;
    if (DataSourceReconnect::Load(m_strDataSource, records)) {
        m_ppRecords = std::move(records.rows);
        m_nRecordCount = records.nRecordCount;
        m_nFieldCount = records.nFieldCount;
    } else {
        AfxMessageBox(kReconnectMessage, MB_OK);
    }
}

// --- entry points of the document manager --------------------------------------------

namespace {

// Reads the publication from the archive; false with the reason (empty when
// the user has been told already).
bool ReadPublication(CLumettoDoc& doc, CArchive& ar, QString* error)
{
    try {
        doc.Serialize(ar);
    } catch (const CFileRefusedException&) {
        // The user has been told already.
        if (error)
            error->clear();
        return false;
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    return true;
}

} // namespace

bool CLumettoDoc::ReadFromBytes(const QByteArray& data, QString* error)
{
    CArchive ar(data);
    return ReadPublication(*this, ar, error);
}

bool CLumettoDoc::ReadFromDevice(QIODevice& device, qint64 size, QString* error)
{
    CArchive ar(&device, size);
    return ReadPublication(*this, ar, error);
}

const QString CLumettoDoc::kChangedOnDiskQuestion = QStringLiteral(
    "The file \"%1\" has been changed on disk since this publication was opened or last saved, "
    "by another window or program.\n\nSave over it? The changes made there will be lost.");

CLumettoDoc::DiskFileStamp CLumettoDoc::StampOf(const QString& path)
{
    DiskFileStamp stamp;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    struct stat info {};
    if (canonical.isEmpty() || ::stat(QFile::encodeName(canonical).constData(), &info) != 0)
        return stamp;
    stamp.path = canonical;
    stamp.size = qint64(info.st_size);
    stamp.modifiedSec = qint64(info.st_mtim.tv_sec);
    stamp.modifiedNsec = qint64(info.st_mtim.tv_nsec);
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    return stamp;
}

bool CLumettoDoc::ChangedOnDisk(const QString& path) const
{
    if (m_diskFile.path.isEmpty())
        return false;
    // A file that is gone has nothing to lose; one saved over by renaming
    // (as every save of this program does) has a new inode.
    const DiskFileStamp now = StampOf(path);
    return now.path == m_diskFile.path && !(now == m_diskFile);
}

bool CLumettoDoc::OnOpenDocument(const QString& path)
{
    // Taken before reading: a change while it is read counts as a change.
    const DiskFileStamp stamp = StampOf(path);
    const QString shown = QDir::toNativeSeparators(path);
    // Only a regular file is opened, and it is read as it is parsed: the
    // pictures are the only copy of the data in memory.
    InputFile file;
    if (file.Open(path, kMaxFileSize) != InputFile::Ok) {
        AfxMessageBox(QStringLiteral("The file \"%1\" could not be opened.\n%2").arg(shown, file.ErrorString()),
                      MB_OK | MB_ICONERROR);
        return false;
    }

    QString error;
    bool read = false;
    {
        // A busy page takes a moment to read.
        const WaitCursor wait;
        read = ReadFromDevice(file.Device(), file.Size(), &error);
    }
    if (!read) {
        if (!error.isEmpty())
            AfxMessageBox(QStringLiteral("The file \"%1\" is damaged or incomplete and cannot be opened.\n%2")
                              .arg(shown, error),
                          MB_OK | MB_ICONERROR);
        return false;
    }
    m_diskFile = stamp;
    SetModifiedFlag(false);
    return true;
}

bool CLumettoDoc::WriteToDevice(QIODevice& device, QString* error)
{
    const qint64 start = device.pos();
    try {
        CArchive ar(&device);
        Serialize(ar);
        ar.Flush();
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    // Nothing is saved that could not be opened again.
    const qint64 written = device.pos() - start;
    if (written > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("The publication takes %1, more than the %2 this program can open again.")
                         .arg(InputFile::SizeText(written), InputFile::SizeText(kMaxFileSize));
        return false;
    }
    return true;
}

bool CLumettoDoc::OnSaveDocument(const QString& path)
{
    QString error;
    bool saved = false;
    {
        // The file is written beside the old one and takes its place only
        // when it is complete, so a failed save keeps the earlier file.
        CheckedSaveFile file(path);
        if (!file.Open()) {
            error = file.ErrorText();
        } else if (!WriteToDevice(file, &error)) {
            if (file.Failed())
                error = file.ErrorText();
            file.Cancel();
        } else if (!file.Commit()) {
            error = file.ErrorText();
        } else {
            saved = true;
        }
    }
    if (!saved) {
        const QString shown = QDir::toNativeSeparators(path);
        const QString kept = QFileInfo::exists(path)
            ? QStringLiteral("\nThe file on disk was left as it was.") : QString();
        AfxMessageBox(QStringLiteral("The publication could not be saved as \"%1\".\n%2%3").arg(shown, error, kept),
                      MB_OK | MB_ICONERROR);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

QString CLumettoDoc::ProposedSaveName(bool replace) const
{
    QString name = GetPathName();
    if (name.isEmpty() && replace) {
        name = GetTitle();
        static const QString kDubious = QStringLiteral("#%;/\\");
        if (std::any_of(kDubious.begin(), kDubious.end(), [&name](QChar c) { return name.contains(c); }))
            name = QStringLiteral("Untitled");
    }
    return name;
}

bool CLumettoDoc::DoSave(const QString& path, bool replace)
{
    const bool bWasModified = IsModified();
    CDocumentHost* pHost = CDocumentHost::Get();
    QString target = path;
    if (target.isEmpty()) {
        const QString proposed = ProposedSaveName(replace);
        // The dialog starts in the folder of the last file chosen, with the
        // proposed name; a proposal that is a full path brings its folder.
        QString initial = proposed;
        if (QFileInfo(proposed).isRelative()) {
            const QString start = pHost ? pHost->DocumentFolder() : QString();
            QString folder = start;
            if (!start.isEmpty() && !QFileInfo(start).isDir())
                folder = QFileInfo(start).absolutePath();
            initial = folder.isEmpty() ? proposed : QDir(folder).filePath(proposed);
        }
        FileDialogRequest request;
        request.open = false;
        request.filter = kPublicationFilter;
        request.filterIndex = 1;
        request.defaultExtension = QStringLiteral("kvdf");
        request.initialPath = initial;
        request.overwritePrompt = true;
        request.mustExist = true;
        const FileDialogResult result = RunFileDialog(request, GetDialogParent());
        if (!result.accepted || result.path.isEmpty())
            return false;
        target = result.path;
        if (pHost)
            pHost->DocumentFolder() = target;
    }

    // Another window or program has saved this publication's file since it
    // was read or saved here: saving now would drop what it saved.
    if (ChangedOnDisk(target)
        && AfxMessageBox(kChangedOnDiskQuestion.arg(QDir::toNativeSeparators(target)),
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
            != IDYES)
        return false;

    const bool bOwnFile = !m_diskFile.path.isEmpty() && StampOf(target).path == m_diskFile.path;
    bool saved = false;
    {
        const WaitCursor wait;
        saved = OnSaveDocument(target);
    }
    // A failed save wrote nothing over the earlier file (OnSaveDocument
    // writes through a temporary file), so there is nothing to remove.
    if (!saved)
        return false;
    if (replace || bOwnFile)
        m_diskFile = StampOf(target);

    if (replace) {
        SetPathName(target);
        if (pHost)
            pHost->AddToRecentFileList(target);
    } else {
        SetModifiedFlag(bWasModified);
    }
    return true;
}
