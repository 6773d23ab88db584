// The document's insert tools and their check marks, the message tips they
// show, Insert Picture, Insert Text From Database, and the enable rules of
// the edit, arrange and merge commands that the design view carries out.

#include "document/CLumettoDoc.h"

#include "document/DocumentHost.h"
#include "document/PageMapping.h"
#include "document/DataSourceDialogLink.h"
#include "document/FileHelpers.h"
#include "document/PropertiesPaneLink.h"
#include "elements/CQdImage.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

// Label and pattern pairs parted by "|", with "||" closing the list. The seven extensions are
// those IsPictureExtension accepts; change both together, or the dialog offers files that are then
// refused.
const QString CLumettoDoc::kPictureFilter = QStringLiteral(
    "All supported formats(jpg,bmp,gif,png,wmf,tif)|*.jpg; *.jpeg; *.bmp; *.gif; *.png; *.wmf; *.tif; "
    "|JPEG Files (*.jpg;*.jpeg)|*.jpg; *.jpeg|Bitmap Files (*.bmp)|*.bmp|Gif Files (*.gif)|*.gif"
    "|PNG Files (*.png)|*.png|Metafiles (*.wmf)|*.wmf|Tiff Files (*.tif)|*.tif||");

namespace {
// Holds one integer per tip id, such as TIP104; ShowMessageTip reads it and writes 0 to silence
// that tip.
const QString kTipSection = QStringLiteral("Options\\TipMsg");
const QString kDontShowAgain = QStringLiteral("Don't show this again");

// One tool command: its id, the tool it chooses, its prompt (status text,
// then the tool tip after "\n"; the menu commands have none of their own),
// and its two handlers.
struct ToolRow {
    int id;
    quint16 tool;
    const char* prompt;
    void (CLumettoDoc::*command)();
    void (CLumettoDoc::*update)(CCmdUI*);
};

using D = CLumettoDoc;
// Both InsertToolCommands and RegisterInsertToolCommands walk this table, so a row added here gets
// its list entry and its two handlers together. The handlers do not read the tool column: each
// names its kind itself, so a row's kind and the one in its handlers must be kept the same.
const ToolRow kToolRows[] = {
    {Cmd::ID_TOOL_POINTER, kindPointer, "Get Mouse Pointer\nMouse Pointer", &D::OnToolPointer, &D::OnUpdateToolPointer},
    {Cmd::ID_INSERT_RECTANGLE, kindRectangle, "", &D::OnInsertRectangle, &D::OnUpdateInsertRectangle},
    {Cmd::ID_INSERT_CIRCLE, kindCircle, "", &D::OnInsertCircle, &D::OnUpdateInsertCircle},
    {Cmd::ID_INSERT_DIAMOND, kindRhombus, "", &D::OnInsertDiamond, &D::OnUpdateInsertDiamond},
    {Cmd::ID_INSERT_TRIANGLE, kindTriangle, "", &D::OnInsertTriangle, &D::OnUpdateInsertTriangle},
    {Cmd::ID_INSERT_ROUND_RECTANGLE, kindRectRound, "", &D::OnInsertRoundRectangle, &D::OnUpdateInsertRoundRectangle},
    {Cmd::ID_INSERT_LINE, kindLine, "", &D::OnInsertStraightLine, &D::OnUpdateInsertStraightLine},
    {Cmd::ID_INSERT_FREEFORM_LINE, kindFreehandLine, "", &D::OnInsertFreeformLine, &D::OnUpdateInsertFreeformLine},
    {Cmd::ID_INSERT_CLOSED_CURVE, kindClosedCurve, "", &D::OnInsertClosedCurve, &D::OnUpdateInsertClosedCurve},
    {Cmd::ID_INSERT_CALLOUT_LEFT, kindCalloutBL, "Insert Left Callout", &D::OnInsertLeftCallout, &D::OnUpdateInsertLeftCallout},
    {Cmd::ID_INSERT_CALLOUT_RIGHT, kindCalloutBR, "Insert Right Callout", &D::OnInsertRightCallout, &D::OnUpdateInsertRightCallout},
    {Cmd::ID_INSERT_SKEWED_RECTANGLE, kindShapeParallelo, "Draw a Skewed Rectangle", &D::OnInsertSkewedRectangle, &D::OnUpdateInsertSkewedRectangle},
    {Cmd::ID_INSERT_ARROW_LEFT, kindShapeArrowL, "Insert Left Arrow", &D::OnInsertLeftArrow, &D::OnUpdateInsertLeftArrow},
    {Cmd::ID_INSERT_STAR, kindShapeStar, "Draw a Star", &D::OnInsertStar, &D::OnUpdateInsertStar},
    {Cmd::ID_INSERT_EXPLOSION, kindShapeExplosion, "Draw Explosion Symbol ", &D::OnInsertExplosion, &D::OnUpdateInsertExplosion},
    {Cmd::ID_INSERT_MOON, kindShapeMoon, "Draw Moon", &D::OnInsertMoon, &D::OnUpdateInsertMoon},
    {Cmd::ID_INSERT_ARROW_RIGHT, kindShapeArrowR, "Insert Right Arrow", &D::OnInsertRightArrow, &D::OnUpdateInsertRightArrow},
    {Cmd::ID_INSERT_SUN, kindShapeSun, "Draw Sun", &D::OnInsertSun, &D::OnUpdateInsertSun},
    {Cmd::ID_INSERT_TEXT, kindText, "", &D::OnInsertText, &D::OnUpdateInsertText},
    {Cmd::ID_INSERT_DBTEXT, kindDbText, "", &D::OnInsertTextFromDatabase, &D::OnUpdateInsertTextFromDatabase},
    {Cmd::ID_INSERT_PICTURE, kindPicture, "", &D::OnInsertPicture, &D::OnUpdateInsertPicture},
};

// The picture kinds Insert Picture takes, by extension.
bool IsPictureExtension(const QString& extension)
{
    // Compared exactly, so the caller must pass lower case without the dot: "jpg" is found, ".jpg"
    // and "JPG" are not. "tiff" is not in the list either and is refused.
    static const QStringList kAccepted = {
        QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("tif"), QStringLiteral("wmf"), QStringLiteral("png")};
    return kAccepted.contains(extension);
}
}

const QList<CLumettoDoc::InsertToolCommand>& CLumettoDoc::InsertToolCommands()
{
    // The lambda fills the list on the first call only; later calls return the same list, so
    // references to it stay good.
    static const QList<InsertToolCommand> commands = [] {
        QList<InsertToolCommand> list;
        for (const ToolRow& row : kToolRows)
            list.append({row.id, row.tool, QString::fromLatin1(row.prompt)});
        return list;
    }();
    return commands;
}

void CLumettoDoc::RegisterInsertToolCommands()
{
    using namespace Cmd;
    for (const ToolRow& row : kToolRows) {
        // The handlers are member pointers bound to this document, so they act on its m_nTool and
        // selection.
        OnCommand(row.id, this, row.command);
        OnUpdateCommand(row.id, this, row.update);
    }

    // From here on only update handlers are registered; they decide whether a command is enabled,
    // not what it does.
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR_SELECTION, ID_EDIT_DUPLICATE_SELECTION})
        OnUpdateCommand(id, this, &CLumettoDoc::OnUpdateNeedSelection);
    for (int id : {ID_EDIT_SELECT_ALL, ID_LOCK_ALL, ID_UNLOCK_ALL})
        OnUpdateCommand(id, this, &CLumettoDoc::OnUpdateNeedElements);
    // Walks the ids by number, so the align ids must stay consecutive, with ID_ALIGN_LEFT lowest
    // and ID_ALIGN_MIDDLE highest. An unrelated id placed between them would get this rule as
    // well.
    for (int id = ID_ALIGN_LEFT; id <= ID_ALIGN_MIDDLE; ++id)
        OnUpdateCommand(id, this, &CLumettoDoc::OnUpdateGroupAlign);
    // The same demand on numbering holds from ID_SAME_WIDTH to ID_SAME_SIZE.
    for (int id = ID_SAME_WIDTH; id <= ID_SAME_SIZE; ++id)
        OnUpdateCommand(id, this, &CLumettoDoc::OnUpdateGroupResize);
    for (int id : {ID_EDIT_PROPERTIES, ID_MOVE_TO_FRONT, ID_MOVE_TO_BACK, ID_MOVE_ONE_STEP_FRONT,
                   ID_MOVE_ONE_STEP_BACK})
        OnUpdateCommand(id, this, &CLumettoDoc::OnUpdateNeedSingleSelection);
    for (int id : {ID_LOCK, ID_UNLOCK, ID_ROTATE_CLOCKWISE, ID_ROTATE_ANTICLOCKWISE, ID_CENTER_HORIZONTALLY,
                   ID_CENTER_VERTICALLY, ID_CENTER_BOTH})
        OnUpdateCommand(id, this, &CLumettoDoc::OnUpdateNeedAnySelection);
    OnUpdateCommand(ID_MERGE_DBTEXTS, this, &CLumettoDoc::OnUpdateMergeDbTexts);
}

// --- message tips ------------------------------------------------------------------

void CLumettoDoc::ShowMessageTip(const QString& tipId, const QString& title, const QString& text,
                                 const QString& checkText, int initialCheck)
{
    // Missing means show; 0 means the user asked not to see it again.
    if (Settings::GetProfileInt(kTipSection, tipId, -1) == 0)
        return;
    const DocumentTips::MessageTipRunner& runTip = DocumentTips::MessageTip();
    // Calling an empty std::function would throw. Returning here also leaves the setting
    // unwritten, so the tip can still appear once a runner is installed.
    if (!runTip)
        return;
    // Only a yes to "don't show again" is stored. Otherwise the setting stays missing and the tip
    // comes up at the next use of the tool.
    if (runTip(GetDialogParent(), title, text, checkText, initialCheck))
        Settings::WriteProfileInt(kTipSection, tipId, 0);
}

void CLumettoDoc::ShowShapeTip()
{
    ShowMessageTip(QStringLiteral("TIP104"), QStringLiteral("Next Steps"),
                   QStringLiteral("1. Now click on your design area to place it.\n"
                                  "2. Then you will see black dots around it. Drag them to resize.\n"
                                  "3. Change its color etc. in the right side properties area."),
                   kDontShowAgain, 1);
}

void CLumettoDoc::ShowDrawLineTip()
{
    ShowMessageTip(QStringLiteral("TIP105"), QStringLiteral("Next Steps"),
                   QStringLiteral("1. Now click and drag mouse on your design area.\n"
                                  "2. Then you will see black dots around it. Drag them to resize.\n"
                                  "3. Change its color etc. in the right side properties area."),
                   kDontShowAgain, 1);
}

void CLumettoDoc::ShowTextTip()
{
    ShowMessageTip(QStringLiteral("TIP103"), QStringLiteral("Next steps"),
                   QStringLiteral("1. Now click on your design area to place the text\n"
                                  "2. Then you will see black dots around it. Drag them to resize.\n"
                                  "3. Change its color, text in the right side properties area."),
                   kDontShowAgain, 1);
}

void CLumettoDoc::ShowDbTextTip()
{
    ShowMessageTip(QStringLiteral("TIP102"), QStringLiteral("Next steps"),
                   QStringLiteral("1. Now click on your design area\n"
                                  "2. Then select the data column (in right side) to bind to.\n"
                                  "3. Repeat 1 && 2 to bring more data columns."),
                   kDontShowAgain, 1);
}

// --- tool commands -----------------------------------------------------------------

void CLumettoDoc::SetShapeTool(quint16 tool)
{
    // Stored before the tip runs, so the tool is chosen whether the tip is shown, silenced or has
    // no runner.
    m_nTool = tool;
    ShowShapeTip();
}

// Going back to the pointer needs no next steps, so it shows no tip.
void CLumettoDoc::OnToolPointer() { m_nTool = kindPointer; }
void CLumettoDoc::OnInsertRectangle() { SetShapeTool(kindRectangle); }
void CLumettoDoc::OnInsertCircle() { SetShapeTool(kindCircle); }
void CLumettoDoc::OnInsertDiamond() { SetShapeTool(kindRhombus); }
void CLumettoDoc::OnInsertTriangle() { SetShapeTool(kindTriangle); }
void CLumettoDoc::OnInsertRoundRectangle() { SetShapeTool(kindRectRound); }
// Takes the shape tip, which tells the user to click to place it; the freeform line and the closed
// curve take the tip that asks for a click and drag.
void CLumettoDoc::OnInsertStraightLine() { SetShapeTool(kindLine); }
void CLumettoDoc::OnInsertLeftCallout() { SetShapeTool(kindCalloutBL); }
void CLumettoDoc::OnInsertRightCallout() { SetShapeTool(kindCalloutBR); }
void CLumettoDoc::OnInsertSkewedRectangle() { SetShapeTool(kindShapeParallelo); }
void CLumettoDoc::OnInsertLeftArrow() { SetShapeTool(kindShapeArrowL); }
void CLumettoDoc::OnInsertStar() { SetShapeTool(kindShapeStar); }
void CLumettoDoc::OnInsertExplosion() { SetShapeTool(kindShapeExplosion); }
void CLumettoDoc::OnInsertMoon() { SetShapeTool(kindShapeMoon); }
void CLumettoDoc::OnInsertRightArrow() { SetShapeTool(kindShapeArrowR); }
void CLumettoDoc::OnInsertSun() { SetShapeTool(kindShapeSun); }

void CLumettoDoc::OnInsertFreeformLine()
{
    m_nTool = kindFreehandLine;
    ShowDrawLineTip();
}

void CLumettoDoc::OnInsertClosedCurve()
{
    m_nTool = kindClosedCurve;
    ShowDrawLineTip();
}

void CLumettoDoc::OnInsertText()
{
    m_nTool = kindText;
    ShowTextTip();
}

void CLumettoDoc::OnInsertTextFromDatabase()
{
    // Only -1 counts as having no data source. A record count of 0 goes straight on to choosing
    // the tool.
    if (m_nRecordCount == -1) {
        const int answer = AfxMessageBox(
            QStringLiteral("Data Source needed!!\n\n'Text from database' needs a data-source or database-table for "
                           "the work.\nHowever, no data-source has been found. Please set a data-source. \n\n"
                           "A data-source can be a Microsoft Access Database(.mdb) table \nor any delimited "
                           "file(csv, tab, | etc.).\n\nDo you want to set your data-source now?"),
            MB_YESNO | MB_ICONINFORMATION);
        // Any answer but Yes leaves the earlier tool chosen and shows no tip.
        if (answer != IDYES)
            return;
        DataSourceDialogLink::Run(*this);
    }
    // The tool is chosen whatever the data-source dialog ended with.
    m_nTool = kindDbText;
    ShowDbTextTip();
}

// --- Insert Picture ----------------------------------------------------------------

void CLumettoDoc::OnInsertPicture()
{
    // The picture button stays checked while the dialog is open.
    m_nTool = kindPicture;
    InsertPictureFromDialog();
    // InsertPictureFromDialog returns early on cancel, a refused extension and a failed read.
    // Resetting the tool here rather than inside it covers all of those ways out as well as
    // success.
    m_nTool = kindPointer;
}

// Asks for a file, checks its extension and decodes it before an element is created, so a return
// from any of these steps leaves the publication as it was. Only then is the element sized, added,
// selected and shown. The remembered picture path is the exception: it changes as soon as the
// extension passes, even if the decoding then fails.
void CLumettoDoc::InsertPictureFromDialog()
{
    // Fetched once and used again after the dialog closes, so the host must stay alive while the
    // dialog is open.
    CDocumentHost* pHost = CDocumentHost::Get();
    FileDialogRequest request;
    request.open = true;
    request.filter = kPictureFilter;
    request.initialPath = pHost ? pHost->PictureFolder() : QString();
    request.mustExist = true;
    request.overwritePrompt = true;
    request.preview = true;
    const FileDialogResult result = RunFileDialog(request, GetDialogParent());
    if (!result.accepted || result.path.isEmpty())
        return;

    const QString fileName = QFileInfo(result.path).fileName();
    // GetFileExtension keeps the dot, so "photo.JPG" gives ".JPG", then "JPG", then "jpg". A path
    // without a dot gives an empty string, and a dot only in a folder name, as in "a.b/photo",
    // gives "b/photo"; the check below refuses both.
    const QString extension = GetFileExtension(result.path).mid(1).toLower();
    // Tested before the path is remembered, so a refused file does not change where the next
    // dialog starts.
    if (!IsPictureExtension(extension)) {
        AfxMessageBox(QStringLiteral("\"%1\" is not a picture of a kind that can be inserted.\n"
                                     "Choose a jpg, jpeg, bmp, gif, png, wmf or tif file.")
                          .arg(fileName),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The next picture dialog starts from the file chosen.
    if (pHost)
        pHost->PictureFolder() = result.path;

    // A picture whose pixels pass the bound is read at the largest size
    // within it.
    QString why;
    // Receives the size the file claims, which stays invalid when the reader cannot tell it. The
    // placing and the closing message both depend on it.
    QSize fullSize;
    // The invalid preview size selects KeptPictureSize as the bound. At 4 bytes a pixel, 128 MB
    // holds 33,554,432 pixels, so a picture of 8192 x 8192 (67,108,864 pixels) is scaled by about
    // 0.7071 and kept as 5792 x 5792.
    const QImage picture = LoadBitmapFromFile(result.path, QSize(), &fullSize, &why);
    if (picture.isNull()) {
        // The wmf message is given only when the file itself can be read. A wmf that cannot be
        // opened for lack of rights falls through to the general message, which carries the
        // loader's reason.
        if (extension == QLatin1String("wmf") && QFileInfo(result.path).isReadable())
            AfxMessageBox(QStringLiteral("The picture \"%1\" could not be read: pictures of the kind wmf "
                                         "(Windows metafiles) cannot be read by this program.\n"
                                         "Nothing was inserted.")
                              .arg(fileName),
                          MB_OK | MB_ICONEXCLAMATION);
        else
            AfxMessageBox(QStringLiteral("The picture \"%1\" could not be read.\n%2\nNothing was inserted.")
                              .arg(fileName, why),
                          MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // 0.1 inch inside the page's top-left corner, fitted to the page.
    const QPoint corner(PageMapping::kPageCorner + 10, PageMapping::kPageCorner + 10);
    // A plain pointer until AddElement receives it below; a return added between the two would
    // leak it.
    auto* pPicture = new CQdImage(corner, corner, picture, m_nWidth, m_nHeight, 1);
    // A picture kept reduced is placed as the whole picture would be.
    ElementRect rect = pPicture->m_rect;
    // The element was built from the decoded pixels, so its rectangle follows the kept size. Here
    // it is sized again from the claimed size, with left and top unchanged: the 8192 x 8192
    // picture is fitted as 8192 x 8192, not as 5792 x 5792. This is what lets the closing message
    // say that the size on the page is the same. With an unknown claimed size the element's own
    // rectangle stands.
    if (fullSize.isValid() && fullSize != picture.size()) {
        const QSize placed = CQdImage::FittedSize(fullSize.width(), fullSize.height(), m_nWidth, m_nHeight);
        rect = ElementRect(rect.left, rect.top, rect.left + placed.width(), rect.top + placed.height());
    }
    // A fit that shrinks one side to nothing (a very long, thin picture or a
    // tiny page) still leaves a picture that can be seen and selected.
    rect.right = std::max(rect.right, rect.left + 1);
    // With top and bottom both at 110, bottom becomes 111; a rectangle that already has some
    // height is unchanged.
    rect.bottom = std::max(rect.bottom, rect.top + 1);
    // Rectangle and page are set before the element is added, so whatever reads it from the
    // document finds its final values.
    pPicture->m_rect = rect;
    pPicture->m_nPage = m_nCurrentPage;

    AddElement(pPicture);
    // Goes in front of whatever the selection holds at this point, so it is the first element
    // named there.
    m_selection.prepend(pPicture);
    // The tracker is told separately from m_selection; leaving out either call would let the two
    // disagree about what is selected.
    m_tracker.Add(pPicture);
    PropertiesPaneLink::ShowElement(*this, *pPicture);
    SetModifiedFlag(true);
    // Comes after the element, the selection and the tracker are all in place, so the views
    // refresh from the finished state.
    UpdateAllViews();

    // Compares the claimed size with that of the image the element holds. The text is empty when
    // the two agree or the claimed size is unknown, and then no message appears. It comes last, so
    // the picture is already inserted while the message is open.
    const QString reduced = PictureReducedText(fileName, fullSize, pPicture->m_pImage.size());
    if (!reduced.isEmpty())
        AfxMessageBox(reduced, MB_OK | MB_ICONINFORMATION);
}

// --- check marks of the tools --------------------------------------------------------

void CLumettoDoc::CheckTool(CCmdUI* pCmdUI, quint16 tool) const
{
    // The check is set both ways, so the button of the tool just left loses its mark. As m_nTool
    // holds a single kind, the tool buttons behave like one radio group.
    pCmdUI->SetCheck(m_nTool == tool ? 1 : 0);
}

// Each handler below must name the same kind as its command handler above; otherwise choosing a
// tool would mark the wrong button or none.
void CLumettoDoc::OnUpdateToolPointer(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindPointer); }
void CLumettoDoc::OnUpdateInsertRectangle(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindRectangle); }
void CLumettoDoc::OnUpdateInsertCircle(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindCircle); }
void CLumettoDoc::OnUpdateInsertDiamond(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindRhombus); }
void CLumettoDoc::OnUpdateInsertTriangle(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindTriangle); }
void CLumettoDoc::OnUpdateInsertRoundRectangle(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindRectRound); }
void CLumettoDoc::OnUpdateInsertStraightLine(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindLine); }
void CLumettoDoc::OnUpdateInsertFreeformLine(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindFreehandLine); }
void CLumettoDoc::OnUpdateInsertClosedCurve(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindClosedCurve); }
void CLumettoDoc::OnUpdateInsertLeftCallout(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindCalloutBL); }
void CLumettoDoc::OnUpdateInsertRightCallout(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindCalloutBR); }
void CLumettoDoc::OnUpdateInsertSkewedRectangle(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindShapeParallelo); }
void CLumettoDoc::OnUpdateInsertLeftArrow(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindShapeArrowL); }
void CLumettoDoc::OnUpdateInsertStar(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindShapeStar); }
void CLumettoDoc::OnUpdateInsertExplosion(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindShapeExplosion); }
void CLumettoDoc::OnUpdateInsertMoon(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindShapeMoon); }
void CLumettoDoc::OnUpdateInsertRightArrow(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindShapeArrowR); }
void CLumettoDoc::OnUpdateInsertSun(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindShapeSun); }
void CLumettoDoc::OnUpdateInsertText(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindText); }
void CLumettoDoc::OnUpdateInsertTextFromDatabase(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindDbText); }
void CLumettoDoc::OnUpdateInsertPicture(CCmdUI* pCmdUI) { CheckTool(pCmdUI, kindPicture); }

// --- enable rules ----------------------------------------------------------------------

int CLumettoDoc::GetSelectedCount() const
{
    // An element that the selection names twice (Ctrl and a rubber band)
    // counts once.
    QSet<const CElement*> distinct;
    // A selection of A, B, A gives 2, where the length of the list would give 3. The enable rules
    // for aligning, resizing, merging and single selection rely on this.
    for (const CElement* pElement : m_selection)
        distinct.insert(pElement);
    return int(distinct.size());
}

void CLumettoDoc::OnUpdateNeedSelection(CCmdUI* pCmdUI)
{
    // Only ever disables: with something selected, the command keeps the state it came with. The
    // rules further down that pass a condition to Enable set it both ways.
    if (m_selection.isEmpty())
        pCmdUI->Enable(false);
}

void CLumettoDoc::OnUpdateNeedElements(CCmdUI* pCmdUI)
{
    // Looks at the whole element list without regard to the page, so an element on another page is
    // enough to keep these commands available.
    if (m_elements.isEmpty())
        pCmdUI->Enable(false);
}

void CLumettoDoc::OnUpdateGroupAlign(CCmdUI* pCmdUI)
{
    // Distinct elements are counted, so one element named twice in the selection does not enable
    // aligning.
    pCmdUI->Enable(GetSelectedCount() >= 2);
}

void CLumettoDoc::OnUpdateGroupResize(CCmdUI* pCmdUI)
{
    // Needs two distinct elements as well, since one has no other to take its size from.
    pCmdUI->Enable(GetSelectedCount() >= 2);
}

void CLumettoDoc::OnUpdateNeedSingleSelection(CCmdUI* pCmdUI)
{
    // One element named twice still passes, as it counts once; an empty selection or two different
    // elements disable the command.
    pCmdUI->Enable(GetSelectedCount() == 1);
}

void CLumettoDoc::OnUpdateNeedAnySelection(CCmdUI* pCmdUI)
{
    // Repeated entries make no difference to whether the selection is empty, so the distinct count
    // is not needed.
    pCmdUI->Enable(!m_selection.isEmpty());
}

void CLumettoDoc::OnUpdateMergeDbTexts(CCmdUI* pCmdUI)
{
    // Stays true for an empty selection, as the loop finds nothing against it; the count below is
    // what disables the command then. Two database texts enable it, while two with a rectangle do
    // not.
    bool allDbTexts = true;
    // A null entry disqualifies the selection, and it is tested first so that the kind is not read
    // through it.
    for (const CElement* pElement : m_selection)
        if (!pElement || pElement->m_nKind != kindDbText)
            allDbTexts = false;
    pCmdUI->Enable(GetSelectedCount() >= 2 && allDbTexts);
}
