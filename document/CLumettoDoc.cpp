/*
 * Sets up and tears down the publication document and holds its element list handling, page
 * backgrounds, starting zoom and tip of the day. Elements live in m_elements, where the head is
 * drawn first, while the selection and tracker only point at them, so an element has to leave both
 * before it is deleted. Background commands go through SetBackgroundColor or
 * RemoveBackgroundPictures, take an undo snapshot before touching the list, then restore the
 * stacking order where something was added, mark the document modified and refresh the views.
 * Lookups of a page's background colour match on element kind and current page.
 */
#include "document/CLumettoDoc.h"

#include "document/CDocumentView.h"
#include "document/DocumentHost.h"
#include "elements/BackgroundElements.h"
#include "elements/CQdImage.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QColorDialog>
#include <QFileInfo>
#include <cstring>

int g_nFileVersion = 200;
int g_nElementStreamFlag = 2;
int g_bMetricUnits = 0;

const QString CLumettoDoc::kBackgroundFilter = QStringLiteral(
    "All supported formats(jpg,bmp,gif,png,wmf,tif)|*.jpg; *.jpeg; *.bmp; *.gif; *.png; *.wmf*; *.tif; "
    "|JPEG Files (*.jpg;*.jpeg)|*.jpg; *.jpeg|Bitmap Files (*.bmp)|*.bmp|Gif Files (*.gif)|*.gif"
    "|PNG Files (*.png)|*.png|Metafiles (*.wmf)|*.wmf|Tiff Files (*.tif)|*.tif||");

CLumettoDoc::CLumettoDoc(QObject* parent)
    : Document(parent)
{
    // One empty row slot until a data source is loaded.
    m_ppRecords.append(QStringList());
    m_tracker.m_nStyle = CMultiRectTracker::resizeOutside;

    // These two are globals, so making another document sets them again for documents already
    // open.
    g_bAntialias = 1;
    g_nElementStreamFlag = 2;

    RegisterCommands();
    RegisterInsertToolCommands();
    RegisterPageCommands();
    RegisterSpellingCommands();
}

CLumettoDoc::~CLumettoDoc()
{
    // The selection and tracker hold bare pointers into m_elements, so they are emptied before the
    // elements go. The undo and redo snapshots own separate copies and are cleared on their own.
    m_selection.clear();
    m_tracker.RemoveAll();
    DeleteElements(m_elements);
    m_undo.Clear();
    m_redo.Clear();
}

void CLumettoDoc::RegisterCommands()
{
    using namespace Cmd;
    OnUpdateCommand(ID_EDIT_UNDO, this, &CLumettoDoc::OnUpdateEditUndo);
    OnUpdateCommand(ID_EDIT_REDO, this, &CLumettoDoc::OnUpdateEditRedo);
    OnCommand(ID_EDIT_SELECT_BACKGROUND_IMAGE, this, &CLumettoDoc::OnSelectBackgroundImage);
    // Two command ids share one handler, so the menu entry for changing the background and the
    // insert command behave alike.
    OnCommand(ID_INSERT_BACKGROUND, this, &CLumettoDoc::OnSelectBackgroundImage);
    OnCommand(ID_EDIT_REMOVE_BACKGROUND, this, &CLumettoDoc::OnRemoveBackground);
    OnUpdateCommand(ID_EDIT_SELECT_BACKGROUND_IMAGE, this, &CLumettoDoc::OnUpdateSelectBackgroundImage);
    OnUpdateCommand(ID_EDIT_REMOVE_BACKGROUND, this, &CLumettoDoc::OnUpdateRemoveBackground);
    OnCommand(ID_EDIT_SELECT_BACKGROUND_COLOR, this, &CLumettoDoc::OnSelectBackgroundColor);
    OnCommand(ID_EDIT_REMOVE_BACKGROUND_COLOR, this, &CLumettoDoc::OnRemoveBackgroundColor);
}

void CLumettoDoc::DeleteElements(QList<CElement*>& list)
{
    // The pointers move to a local list first, so the caller's list is already empty while the
    // element destructors run and never exposes a half-deleted state.
    const QList<CElement*> elements = std::move(list);
    list.clear();
    qDeleteAll(elements);
}

CDocumentView* CLumettoDoc::GetView() const
{
    for (QWidget* view : Views())
        if (auto* designView = dynamic_cast<CDocumentView*>(view))
            return designView;
    return nullptr;
}

QWidget* CLumettoDoc::GetDialogParent() const
{
    for (QWidget* view : Views())
        if (dynamic_cast<CDocumentView*>(view))
            return view->window();
    return nullptr;
}

// --- elements ----------------------------------------------------------------

void CLumettoDoc::AddElement(CElement* pElement)
{
    // The snapshot comes before the append, so it lacks the new element and undo takes the element
    // away again. No pixels change, hence false.
    SaveUndoState(false);
    m_elements.append(pElement);
    m_tracker.RemoveAll();
    m_selection.clear();
}

// Takes no undo snapshot itself; a caller that wants the deletion undoable saves the state first,
// as OnRemoveBackground does. Null is ignored.
void CLumettoDoc::DeleteElement(CElement* pElement)
{
    if (!pElement)
        return;
    m_elements.removeAll(pElement);
    RemoveFromSelection(pElement);
    delete pElement;
}

void CLumettoDoc::RemoveFromSelection(const CElement* pElement)
{
    // The cast only lets the pointer be compared with the list's non-const entries; the element is
    // not changed. removeAll also catches an element selected twice.
    m_selection.removeAll(const_cast<CElement*>(pElement));
    m_tracker.Remove(pElement);
}

quint16 CLumettoDoc::ElementKindFromClassName(const char* className)
{
    struct KindByName {
        const char* name;
        quint16 kind;
    };
    static constexpr KindByName kTable[] = {
        {"CRectangle", kindRectangle},   {"CRectRound", kindRectRound},
        {"CCircle", kindCircle},         {"CRhombus", kindRhombus},
        {"CTriangle", kindTriangle},     {"CClosedCurve", kindClosedCurve},
        {"CText", kindText},             {"CDbText", kindDbText},
        {"CLine", kindLine},             {"CFreehandLine", kindFreehandLine},
        {"CQdImage", kindPicture},       {"CBkgImage", kindBkgImage},
        {"CBkColor", kindBkColor},       {"CCalloutBL", kindCalloutBL},
        {"CCalloutBR", kindCalloutBR},   {"CShapeArrowR", kindShapeArrowR},
        {"CShapeExplosion", kindShapeExplosion}, {"CShapeParallelo", kindShapeParallelo},
        {"CShapeMoon", kindShapeMoon},   {"CShapeArrowL", kindShapeArrowL},
        {"CShapeStar", kindShapeStar},   {"CShapeSun", kindShapeSun},
    };
    if (!className)
        return kindOther;
    // The match is exact and case-sensitive: "CBkColor" gives kindBkColor, while an unlisted name,
    // like a null one, gives kindOther.
    for (const KindByName& entry : kTable)
        if (std::strcmp(className, entry.name) == 0)
            return entry.kind;
    return kindOther;
}

void CLumettoDoc::SetElementKind(CElement* pElement)
{
    if (pElement)
        pElement->m_nKind = ElementKindFromClassName(pElement->GetRuntimeClass()->m_lpszClassName);
}

// --- zoom ----------------------------------------------------------------------

double CLumettoDoc::InitialZoomFor(int width, int height)
{
    // Both sides must fit a limit: 500 x 500 gives 1.0, 501 x 300 falls through to 0.75, and the
    // default 850 x 1100 page gives 0.5.
    if (width < 501 && height < 501)
        return 1.0;
    if (width < 801 && height < 801)
        return 0.75;
    return 0.5;
}

void CLumettoDoc::SetInitialZoom()
{
    const double zoom = InitialZoomFor(m_nWidth, m_nHeight);
    for (QWidget* view : Views())
        if (auto* designView = dynamic_cast<CDocumentView*>(view))
            designView->SetZoom(float(zoom));
}

// --- backgrounds -----------------------------------------------------------------

void CLumettoDoc::SortBackgrounds()
{
    // Pictures are moved to the head first and colours second, so the colour ends up in front of
    // the picture in the list and is painted beneath it. With text T, picture P and colour C, the
    // list T, P, C becomes P, T, C and then C, P, T. The loop walks a copy because m_elements is
    // rearranged meanwhile.
    for (quint16 kind : {quint16(kindBkgImage), quint16(kindBkColor)}) {
        const QList<CElement*> order = m_elements;
        for (CElement* pElement : order) {
            if (pElement->m_nKind == kind && pElement->m_nPage == m_nCurrentPage) {
                m_elements.removeOne(pElement);
                m_elements.prepend(pElement);
            }
        }
    }
}

quint32 CLumettoDoc::GetBackgroundColor() const
{
    // The fill is stored as ARGB and converted to the red-low byte order on return. The white
    // fallback reads the same in either order.
    for (const CElement* pElement : m_elements)
        if (pElement->m_nKind == kindBkColor && pElement->m_nPage == m_nCurrentPage)
            return ArgbToColorRef(pElement->m_clrFill);
    return 0xFFFFFF;
}

void CLumettoDoc::SetBackgroundColor(QRgb colour)
{
    CElement* pBackground = nullptr;
    for (CElement* pElement : std::as_const(m_elements)) {
        if (pElement->m_nKind == kindBkColor && pElement->m_nPage == m_nCurrentPage) {
            pBackground = pElement;
            break;
        }
    }
    // The colour the page has already changes nothing.
    if (pBackground && pBackground->m_clrFill == colour)
        return;
    // Undo brings back the earlier background and nothing else.
    SaveUndoState(false);
    // The existing element can be changed in place because the snapshot holds copies, not this
    // object.
    if (pBackground) {
        pBackground->m_clrFill = colour;
    } else {
        auto* pColor = new CBkColor(colour, m_nWidth, m_nHeight);
        // The page must be set before SortBackgrounds runs, since that skips elements of other
        // pages.
        pColor->m_nPage = m_nCurrentPage;
        m_elements.prepend(pColor);
    }
    SortBackgrounds();
    SetModifiedFlag(true);
    UpdateAllViews();
}

bool CLumettoDoc::HasBackgroundImage() const
{
    for (const CElement* pElement : m_elements)
        if (pElement->m_nKind == kindBkgImage)
            return true;
    return false;
}

void CLumettoDoc::OnSelectBackgroundColor()
{
    QColorDialog dialog(QColor(0, 0, 0), GetDialogParent());
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    // qRgb makes the colour fully opaque, which keeps the equality test in SetBackgroundColor
    // comparing like with like.
    SetBackgroundColor(qRgb(chosen.red(), chosen.green(), chosen.blue()));
}

void CLumettoDoc::OnRemoveBackgroundColor()
{
    // Removing means painting opaque white: the page's colour element is kept and recoloured, or a
    // white one is added if there was none.
    SetBackgroundColor(0xFFFFFFFF);
}

void CLumettoDoc::OnRemoveBackground()
{
    // The snapshot is taken here and not in RemoveBackgroundPictures, because
    // OnSelectBackgroundImage calls that helper too and needs removal and replacement to form a
    // single undo step.
    SaveUndoState(false);
    RemoveBackgroundPictures();
}

void CLumettoDoc::RemoveBackgroundPictures()
{
    // DeleteElement shrinks m_elements, so the loop runs over a copy of the list.
    const QList<CElement*> order = m_elements;
    for (CElement* pElement : order) {
        if (std::strcmp(pElement->GetRuntimeClass()->m_lpszClassName, "CBkgImage") == 0
            && pElement->m_nPage == m_nCurrentPage)
            DeleteElement(pElement);
    }
    SetModifiedFlag(true);
    UpdateAllViews();
}

void CLumettoDoc::OnSelectBackgroundImage()
{
    CDocumentHost* pHost = CDocumentHost::Get();
    FileDialogRequest request;
    request.open = true;
    request.filter = kBackgroundFilter;
    request.initialPath = pHost ? pHost->BackgroundFolder() : QString();
    request.preview = true;
    const FileDialogResult result = RunFileDialog(request, GetDialogParent());
    if (!result.accepted || result.path.isEmpty())
        return;

    // The first character of the extension is dropped and the rest lowercased, so ".JPG" is
    // compared as "jpg". An extension not in the list ends the command before anything has
    // changed.
    const QString extension = GetFileExtension(result.path).mid(1).toLower();
    static const QStringList kAccepted = {
        QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("wmf"), QStringLiteral("tif"), QStringLiteral("png")};
    if (!kAccepted.contains(extension))
        return;

    // The chosen file's full path is stored, and becomes the initial path the next time this
    // dialog opens. This happens even if the picture then proves unreadable.
    if (pHost)
        pHost->BackgroundFolder() = result.path;

    // The new picture is read first: a file that cannot be read leaves the
    // page's background as it was.
    QString why;
    QSize fullSize;
    const QImage picture = LoadBitmapFromFile(result.path, QSize(), &fullSize, &why);
    if (picture.isNull()) {
        AfxMessageBox(QStringLiteral("The picture \"%1\" could not be read.\n%2\nThe background was not changed.")
                          .arg(QFileInfo(result.path).fileName(), why),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // One snapshot covers both the removal of the old picture and the arrival of the new one.
    SaveUndoState(false);
    RemoveBackgroundPictures();
    auto* pBackground = new CBkgImage(picture, m_nWidth, m_nHeight);
    pBackground->m_nPage = m_nCurrentPage;
    m_elements.prepend(pBackground);

    // The prepend has just put the picture ahead of the page's colour, which would then be painted
    // over it; sorting brings the colour back to the head.
    SortBackgrounds();
    SetModifiedFlag(true);
    UpdateAllViews();

    // Compares the size of the file's picture with the size actually kept. The message comes last,
    // when the page already shows the new background.
    const QString reduced =
        PictureReducedText(QFileInfo(result.path).fileName(), fullSize, pBackground->m_pImage.size());
    if (!reduced.isEmpty())
        AfxMessageBox(reduced, MB_OK | MB_ICONINFORMATION);
}

void CLumettoDoc::OnUpdateSelectBackgroundImage(CCmdUI* pCmdUI)
{
    pCmdUI->SetText(HasBackgroundImage() ? QStringLiteral("Change Background...")
                                         : QStringLiteral("Select Background..."));
}

void CLumettoDoc::OnUpdateRemoveBackground(CCmdUI* pCmdUI)
{
    // Without a background picture the command is only disabled, and its text is left as it
    // stands.
    if (HasBackgroundImage())
        pCmdUI->SetText(QStringLiteral("Remove Background"));
    else
        pCmdUI->Enable(false);
}

// --- tip of the day ------------------------------------------------------------

void CLumettoDoc::ShowTipOfTheDay()
{
    // A missing value counts as 5: no tip.
    if (Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("ShowTip"), 5) != 1)
        return;
    // With no runner installed the setting stays untouched, so the tip can still appear once there
    // is one.
    const DocumentTips::TipOfTheDayRunner& runTip = DocumentTips::TipOfTheDay();
    if (!runTip)
        return;
    // The runner's answer becomes the new setting: false stores 0, and the next call then returns
    // at the first check.
    const bool bShowTip = runTip(GetDialogParent());
    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("ShowTip"), bShowTip ? 1 : 0);
}
