// The design view's clipboard: Copy and Cut put the selected elements on the
// clipboard in the private format "Quendry_PrintApp"; Paste takes elements
// of that format, plain text and pictures, each that the clipboard holds;
// Duplicate Selection is Copy and Paste.

#include "app/CLumettoView.h"

#include "app/ElementClipboard.h"
#include "document/CLumettoDoc.h"
#include "elements/CQdImage.h"
#include "elements/TextElements.h"
#include "platform/Archive.h"
#include "platform/WaitCursor.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <memory>

const QString g_cfElements = QStringLiteral("Quendry_PrintApp");

namespace {

// Every element takes at least its class tag and the common block of its
// record, so a count larger than the data could hold is refused before
// anything is made.
constexpr qint64 kMinElementBytes = 2 + 60;

// Element corners lie at most this far (10,000 inches) from the page, as in
// a publication file.
constexpr int kMaxCoordinate = 1000000;

bool IsSaneCoordinate(int v)
{
    return v >= -kMaxCoordinate && v <= kMaxCoordinate;
}

// Where pasted text and pictures are placed.
constexpr int kPasteCorner = 60;
// How far pasted elements lie right of and below the ones copied.
constexpr int kPasteOffset = 10;

} // namespace

QByteArray WriteElementClipboardStream(const QList<CElement*>& elements)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer);
    ar << kElementStreamFlag;
    ar.WriteCount(quint32(elements.size()));
    for (const CElement* pElement : elements)
        ar.WriteObject(pElement);
    ar.Flush();
    return buffer.data();
}

std::vector<std::unique_ptr<CElement>> ReadElementClipboardStream(const QByteArray& data, qint32* flag)
{
    CArchive ar(data);
    qint32 streamFlag = 0;
    ar >> streamFlag;
    if (streamFlag != 1 && streamFlag != kElementStreamFlag)
        CArchive::ThrowException(CArchiveException::generic,
                                 QStringLiteral("The clipboard holds elements in a layout this program does not know."));
    // The records are in the current layout, whatever publication was read
    // before.
    ar.m_nFileVersion = CLumettoDoc::kFileVersion;
    ar.m_nElementStreamFlag = streamFlag;

    std::vector<std::unique_ptr<CElement>> elements;
    const quint32 count = ar.ReadCount(kMinElementBytes);
    elements.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        std::unique_ptr<CObject> object(ar.ReadObject());
        if (!object)
            CArchive::ThrowException(CArchiveException::generic,
                                     QStringLiteral("The clipboard's element list has an empty entry."));
        auto* pElement = dynamic_cast<CElement*>(object.get());
        if (!pElement)
            CArchive::ThrowException(CArchiveException::badClass,
                                     QStringLiteral("The clipboard holds an object that is not a page element."));
        object.release();
        elements.emplace_back(pElement);
        const ElementRect r = pElement->GetRect();
        if (!IsSaneCoordinate(r.left) || !IsSaneCoordinate(r.top) || !IsSaneCoordinate(r.right)
            || !IsSaneCoordinate(r.bottom))
            CArchive::ThrowException(CArchiveException::generic,
                                     QStringLiteral("An element on the clipboard lies far outside the page."));
    }
    if (flag)
        *flag = streamFlag;
    return elements;
}

bool CLumettoView::CopySelection()
{
    CLumettoDoc* doc = GetDocument();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!doc || !clipboard)
        return false;
    try {
        const WaitCursor wait;
        g_nElementStreamFlag = kElementStreamFlag;
        // Each selected element once: the stream cannot name one element
        // twice.
        auto mime = std::make_unique<QMimeData>();
        mime->setData(g_cfElements, WriteElementClipboardStream(DistinctSelection()));
        clipboard->setMimeData(mime.release());
        return true;
    } catch (...) {
        ShowUnexpectedError();
        return false;
    }
}

void CLumettoView::OnEditCopy()
{
    CopySelection();
}

void CLumettoView::OnEditCut()
{
    // Nothing is deleted that did not reach the clipboard.
    if (CopySelection())
        OnEditDelete();
}

void CLumettoView::OnEditDuplicateSelection()
{
    if (CopySelection())
        OnEditPaste();
}

void CLumettoView::OnUpdateEditPaste(CCmdUI*)
{
    // Always enabled: what the clipboard holds is looked at when pasting.
}

void CLumettoView::OnEditPaste()
{
    CLumettoDoc* doc = GetDocument();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!doc || !clipboard)
        return;
    try {
        const WaitCursor wait;
        const QMimeData* mime = clipboard->mimeData();
        if (!mime)
            return;
        // Everything is taken from the clipboard before the publication
        // changes.
        const bool hasElements = mime->hasFormat(g_cfElements);
        const QByteArray elements = hasElements ? mime->data(g_cfElements) : QByteArray();
        const bool hasText = mime->hasText();
        const QString text = hasText ? mime->text() : QString();
        const bool hasImage = mime->hasImage();
        const QImage image = hasImage ? qvariant_cast<QImage>(mime->imageData()) : QImage();

        if (hasElements) {
            // Announced, but the data cannot be had: nothing is pasted.
            if (elements.isEmpty())
                return;
            PasteElements(elements);
        }
        if (hasText)
            PasteText(text);
        if (hasImage)
            PasteImage(image);
    } catch (...) {
        ShowUnexpectedError();
    }
}

void CLumettoView::PasteElements(const QByteArray& data)
{
    CLumettoDoc* doc = GetDocument();
    // The whole stream is read first: one that cannot be read changes
    // nothing.
    qint32 flag = kElementStreamFlag;
    std::vector<std::unique_ptr<CElement>> elements = ReadElementClipboardStream(data, &flag);
    g_nElementStreamFlag = flag;

    doc->SaveUndoState(false);
    doc->m_tracker.RemoveAll();
    doc->m_selection.clear();
    doc->m_elements.reserve(doc->m_elements.size() + qsizetype(elements.size()));
    for (std::unique_ptr<CElement>& pNew : elements) {
        CElement* pElement = pNew.get();
        const ElementRect r = pElement->GetRect();
        pElement->MoveTo(ElementRect(r.left + kPasteOffset, r.top + kPasteOffset, r.right + kPasteOffset,
                                     r.bottom + kPasteOffset));
        pElement->m_nPage = doc->m_nCurrentPage;
        CLumettoDoc::SetElementKind(pElement);
        doc->m_elements.append(pNew.release());
        doc->m_selection.prepend(pElement);
        doc->m_tracker.Add(pElement);
    }
    ShowProperties(doc->GetSelectedCount() == 1 ? doc->m_selection.first() : nullptr, false);
    Repaint();
    doc->m_nTool = kindPointer;
    doc->SetModifiedFlag(true);
    RequestCommandUpdate();
}

void CLumettoView::PasteText(const QString& clipboardText)
{
    CLumettoDoc* doc = GetDocument();
    // The text up to its terminating zero.
    QString text = clipboardText;
    const qsizetype end = text.indexOf(QChar(0));
    if (end >= 0)
        text.truncate(end);
    const qint64 length = text.size();
    const qint64 w = std::max<qint64>(90, std::min<qint64>(qint64(doc->m_nWidth) - 10, 5 * length + 10));
    const qint64 h = std::max<qint64>(60, std::min<qint64>(qint64(doc->m_nHeight) - 10, 3 * length + 10));
    auto pText = std::make_unique<CText>(QPoint(kPasteCorner, kPasteCorner),
                                         QPoint(int(kPasteCorner + w), int(kPasteCorner + h)));
    pText->m_strText = text;
    pText->m_nPage = doc->m_nCurrentPage;
    // A step of its own, so that Undo takes the text away and nothing else.
    doc->SaveUndoState(false);
    doc->m_elements.append(pText.get());
    pText.release();
    Repaint();
    doc->m_nTool = kindPointer;
    doc->SetModifiedFlag(true);
    RequestCommandUpdate();
}

void CLumettoView::PasteImage(const QImage& image)
{
    CLumettoDoc* doc = GetDocument();
    if (image.isNull())
        return;
    auto pPicture = std::make_unique<CQdImage>(QPoint(kPasteCorner, kPasteCorner), QPoint(100, 100), image,
                                               doc->m_nWidth, doc->m_nHeight, 1);
    pPicture->m_nPage = doc->m_nCurrentPage;
    doc->AddElement(pPicture.get());
    pPicture.release();
    doc->m_nTool = kindPointer;
    Repaint();
    doc->SetModifiedFlag(true);
    RequestCommandUpdate();
}
