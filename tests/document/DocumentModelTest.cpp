// The publication document's data model: defaults, element kinds by class
// name, initial zoom, background colours and pictures, adding elements,
// the tip of the day and the file helpers.

#include "TestSupport.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CTipOfTheDayDlg.h"
#include "document/CLumettoDoc.h"
#include "elements/BackgroundElements.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// A document with a few elements; the helpers add elements directly, as
// loading does, without snapshots.
class DocumentModel : public ::testing::Test {
protected:
    // Appends the raw pointer without going through AddElement, so the undo steps and the modified
    // flag stay as they were. Returning the same pointer lets a test check later by address that
    // an element was kept, moved or dropped.
    CElement* Add(CElement* pElement, int page = 1)
    {
        pElement->m_nPage = page;
        doc.m_elements.append(pElement);
        return pElement;
    }
    CElement* AddShape(int page = 1) { return Add(new CRectangle(QPoint(60, 60), QPoint(100, 100)), page); }
    // 850 x 1100 is the page size a new document starts with, so the element covers the whole
    // page.
    CElement* AddBkColor(QRgb colour, int page = 1) { return Add(new CBkColor(colour, 850, 1100), page); }
    // The picture is 4 x 4, while SavePicture writes 8 x 6. The two sizes let a test tell a
    // picture placed here from one read through the file dialog.
    CElement* AddBkImage(int page = 1)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(0xFF0000FF);
        return Add(new CBkgImage(image, 850, 1100), page);
    }
    // Both kind and page must match, so a background on page 2 does not count for page 1.
    int CountKind(quint16 kind, int page) const
    {
        int n = 0;
        for (const CElement* e : doc.m_elements)
            if (e->m_nKind == kind && e->m_nPage == page)
                ++n;
        return n;
    }
    // Writes PNG data whatever the extension in the name. A test that loads "second.bmp" or
    // "wall.jpeg" therefore also shows that the content, not the name, decides how the picture is
    // decoded. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    QString SavePicture(const QString& name)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(0xFF336699);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Answers the next file dialog with the path (or a cancel for an
    // empty one) and records the request.
    void AnswerFileDialog(const QString& path)
    {
        // The path is captured by value because the responder runs after this helper has returned.
        // It also holds this, to fill lastRequest, and so must not stay installed longer than the
        // fixture lives.
        SetFileDialogResponder([this, path](const FileDialogRequest& r) {
            lastRequest = r;
            FileDialogResult result;
            result.accepted = !path.isEmpty();
            result.path = path;
            return result;
        });
    }
    // The responders are shared by the whole program, and those set by a test may refer to the
    // fixture or to locals of the test body. Neutral ones replace them here, before the next test
    // can open a dialog.
    void TearDown() override
    {
        SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogResult{}; });
        SetDialogResponder([](QDialog&) { return 2; });
    }

    // Declared first and so destroyed last: the folder and its files are still there while the
    // document is torn down.
    QTemporaryDir folder;
    CLumettoDoc doc;
    FileDialogRequest lastRequest;
    MessageBoxRecorder messages;
};

} // namespace

TEST(DocumentDefaults, NewDocumentHasTheDefaults)
{
    // Both globals get values other than the expected ones first, so the checks below pass only if
    // constructing a document sets them.
    g_bAntialias = 0;
    g_nElementStreamFlag = 1;
    CLumettoDoc doc;
    EXPECT_EQ(g_bAntialias, 1);
    EXPECT_EQ(g_nElementStreamFlag, 2);

    // A new document has one entry in the record list but a record count of -1, so the count
    // cannot be taken from the length of the list.
    EXPECT_EQ(doc.m_ppRecords.size(), 1);
    EXPECT_EQ(doc.m_nRecordCount, -1);
    EXPECT_EQ(doc.m_nFieldCount, 0);
    EXPECT_EQ(doc.m_nWidth, 850);
    EXPECT_EQ(doc.m_nHeight, 1100);
    EXPECT_EQ(doc.m_nSheetWidth, 850);
    EXPECT_EQ(doc.m_nSheetHeight, 1100);
    // The page size is held twice, in page units and times a thousand: 850 x 1000 = 850000. Both
    // must agree on a new document.
    EXPECT_EQ(doc.m_nWidthX1000, 850000);
    EXPECT_EQ(doc.m_nHeightX1000, 1100000);
    EXPECT_EQ(doc.m_nCategory, 0);
    EXPECT_EQ(doc.m_nTool, 100);
    EXPECT_TRUE(doc.m_elements.isEmpty());
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_EQ(doc.m_tracker.m_nStyle, CMultiRectTracker::resizeOutside);
    // Looks at each slot up to kUndoDepth, because the undo and redo steps are arrays of element
    // lists and a new document must have nothing in them to go back or forward to.
    for (int i = 0; i < CLumettoDoc::kUndoDepth; ++i) {
        EXPECT_TRUE(doc.m_undo[i].isEmpty());
        EXPECT_TRUE(doc.m_redo[i].isEmpty());
    }
    EXPECT_TRUE(doc.m_strDataSource.isEmpty());
    EXPECT_EQ(doc.m_nPageCount, 1);
    EXPECT_EQ(doc.m_nCurrentPage, 1);
    EXPECT_FALSE(doc.IsModified());
}

TEST(DocumentKinds, SetElementKindByClassName)
{
    const struct {
        const char* name;
        quint16 kind;
    } cases[] = {
        {"CRectangle", 102}, {"CRectRound", 107}, {"CCircle", 103}, {"CRhombus", 105},
        {"CTriangle", 108}, {"CClosedCurve", 120}, {"CText", 115}, {"CDbText", 212},
        {"CLine", 101}, {"CFreehandLine", 114}, {"CQdImage", 116}, {"CBkgImage", 121},
        {"CBkColor", 213}, {"CCalloutBL", 201}, {"CCalloutBR", 202}, {"CShapeArrowR", 210},
        {"CShapeExplosion", 208}, {"CShapeParallelo", 205}, {"CShapeMoon", 209},
        {"CShapeArrowL", 206}, {"CShapeStar", 207}, {"CShapeSun", 211}, {"CElement", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup by name must succeed before an object can be made from it, so a class that is
        // not registered ends the test here and not in a call through a null pointer.
        const CRuntimeClass* cls = CRuntimeClass::FromName(c.name);
        ASSERT_NE(cls, nullptr);
        std::unique_ptr<CElement> e(static_cast<CElement*>(cls->CreateObject()));
        // 1 is not a kind in the table, so a kind the constructor may have set cannot pass for the
        // result of SetElementKind.
        e->m_nKind = 1;
        CLumettoDoc::SetElementKind(e.get());
        EXPECT_EQ(e->m_nKind, c.kind);
    }
    // Names compare exactly.
    EXPECT_EQ(CLumettoDoc::ElementKindFromClassName("crectangle"), 99);
    // 99 is the result for a name that is not known, and also for the base class CElement. A
    // trailing space is enough to miss "CText".
    EXPECT_EQ(CLumettoDoc::ElementKindFromClassName("CText "), 99);
}

TEST(DocumentZoom, InitialZoomFollowsThePageSize)
{
    CLumettoDoc doc;
    CLumettoView view(&doc);
    CLumettoView second(&doc);
    // GetView gives the first view attached. The second view is there to show that SetInitialZoom
    // reaches both and not just the one GetView returns.
    ASSERT_EQ(doc.GetView(), &view);
    // The larger side decides: up to 500 gives 1.0, up to 800 gives 0.75, above that 0.5. So 800 x
    // 800 still has 0.75 while 800 x 801 drops to 0.5, and 801 x 300 does too although its height
    // is small. These zooms are exact in binary, so comparing with EXPECT_EQ is sound.
    const struct {
        int w, h;
        double zoom;
    } cases[] = {
        {500, 500, 1.0}, {501, 500, 0.75}, {500, 501, 0.75}, {800, 800, 0.75},
        {800, 801, 0.5}, {801, 300, 0.5}, {850, 1100, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        doc.m_nWidth = c.w;
        doc.m_nHeight = c.h;
        doc.SetInitialZoom();
        EXPECT_EQ(view.GetZoom(), c.zoom);
        EXPECT_EQ(second.GetZoom(), c.zoom);
    }
}

TEST_F(DocumentModel, SortBackgroundsPutsColoursThenPicturesAtTheHead)
{
    CElement* a = AddShape();
    CElement* image1 = AddBkImage();
    CElement* b = AddShape();
    CElement* colour = AddBkColor(0xFF010101);
    CElement* otherPage = AddBkColor(0xFF020202, 2);
    CElement* image2 = AddBkImage();
    CElement* c = AddShape(2);
    doc.SortBackgrounds();
    // The current page is 1, so just that page's backgrounds move to the head, the colour before
    // the pictures. The two pictures come out in reverse order, image2 before image1. The shapes
    // and the colour of page 2 keep their order behind them.
    const QList<CElement*> expected = {colour, image2, image1, a, b, otherPage, c};
    EXPECT_EQ(doc.m_elements, expected);
}

TEST_F(DocumentModel, BackgroundColourIsReplacedOnTheSamePage)
{
    CElement* shape = AddShape();
    AddBkColor(0xFF00FF00, 2);
    doc.SetBackgroundColor(0xFF336699);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(CountKind(kindBkColor, 1), 1);
    EXPECT_EQ(doc.m_elements.first()->m_nKind, kindBkColor);
    EXPECT_EQ(doc.m_elements.first()->m_rect, ElementRect(0, 0, 850, 1100));
    // GetBackgroundColor drops the alpha and swaps red and blue: the fill 0xFF336699 is read as
    // 0x996633.
    EXPECT_EQ(doc.GetBackgroundColor(), 0x996633u);

    // The colour the page has already: no step, nothing marked.
    const int steps = doc.m_undo.Count();
    // Cleared so that a set flag after the next call could come from that call alone.
    doc.SetModifiedFlag(false);
    doc.SetBackgroundColor(0xFF336699);
    EXPECT_EQ(doc.m_undo.Count(), steps);
    EXPECT_FALSE(doc.IsModified());

    // Another colour changes the fill of the element already there. The pointer taken here must
    // still be at the head afterwards, so code that holds the background element may keep it
    // across a change of colour.
    CElement* first = doc.m_elements.first();
    doc.SetBackgroundColor(0xFF102030);
    EXPECT_EQ(CountKind(kindBkColor, 1), 1);
    EXPECT_EQ(doc.m_elements.first(), first);
    EXPECT_EQ(first->m_clrFill, 0xFF102030u);
    EXPECT_EQ(CountKind(kindBkColor, 2), 1);   // the other page keeps its own
    EXPECT_TRUE(doc.m_elements.contains(shape));

    // Removing the colour does not delete the element: it is painted opaque white and the count
    // stays at 1. A page without a colour element reads as white as well, so the two look alike to
    // GetBackgroundColor.
    doc.OnRemoveBackgroundColor();
    EXPECT_EQ(CountKind(kindBkColor, 1), 1);
    EXPECT_EQ(first->m_clrFill, 0xFFFFFFFFu);
    EXPECT_EQ(doc.GetBackgroundColor(), 0xFFFFFFu);

    doc.m_nCurrentPage = 3;
    EXPECT_EQ(doc.GetBackgroundColor(), 0xFFFFFFu);   // a page without one
}

TEST_F(DocumentModel, SelectBackgroundColorTakesTheChosenColourOpaque)
{
    int asked = 0;
    SetDialogResponder([&](QDialog& dialog) {
        auto* colourDialog = qobject_cast<QColorDialog*>(&dialog);
        EXPECT_NE(colourDialog, nullptr);
        // The lambda returns a value, so ASSERT cannot be used in it. The null case is turned into
        // a cancel instead of going on with a null dialog.
        if (!colourDialog)
            return int(QDialog::Rejected);
        ++asked;
        // Checked both times. On the second call the page's colour is 0xFF000001 and the dialog
        // still starts at black, so the start colour does not come from the page.
        EXPECT_EQ(colourDialog->currentColor(), QColor(0, 0, 0));
        colourDialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        // The colour is set in the dialog even when the answer is a cancel. The second call thus
        // shows that the document goes by the dialog's result and not by the colour left in it.
        return asked == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    doc.OnCmdMsg(Cmd::ID_EDIT_SELECT_BACKGROUND_COLOR);
    ASSERT_EQ(CountKind(kindBkColor, 1), 1);
    EXPECT_EQ(doc.m_elements.first()->m_clrFill, 0xFF123456u);
    // Cancel changes nothing.
    doc.m_elements.first()->m_clrFill = 0xFF000001;
    doc.OnCmdMsg(Cmd::ID_EDIT_SELECT_BACKGROUND_COLOR);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(doc.m_elements.first()->m_clrFill, 0xFF000001u);
}

TEST_F(DocumentModel, NewBackgroundPictureReplacesTheOldOneAboveTheColour)
{
    CElement* shape = AddShape();
    AddBkColor(0xFF00FF00);
    CElement* old = AddBkImage();
    old->m_nReserved = 4242;   // marks the old picture (its address may be reused)
    CElement* otherPage = AddBkImage(2);
    // The old picture is both selected and tracked, so replacing it must take its pointer out of
    // both lists. A pointer left there would refer to a deleted element.
    doc.m_selection.append(old);
    doc.m_tracker.Add(old);

    // The upper-case extension is accepted, so the check against the offered extensions ignores
    // case.
    AnswerFileDialog(SavePicture(QStringLiteral("Sky.PNG")));
    doc.OnCmdMsg(Cmd::ID_EDIT_SELECT_BACKGROUND_IMAGE);

    EXPECT_EQ(lastRequest.filter, CLumettoDoc::kBackgroundFilter);
    EXPECT_TRUE(lastRequest.open);
    // Four elements as before: the colour, the new picture, the shape and the picture of page 2.
    // One more would mean the old picture was kept, one fewer that another page lost its own.
    ASSERT_EQ(doc.m_elements.size(), 4);
    for (const CElement* e : doc.m_elements)
        EXPECT_NE(e->m_nReserved, 4242);
    EXPECT_EQ(doc.m_elements[0]->m_nKind, kindBkColor);
    EXPECT_EQ(doc.m_elements[1]->m_nKind, kindBkgImage);
    EXPECT_EQ(doc.m_elements[1]->m_nPage, 1);
    EXPECT_EQ(doc.m_elements[1]->m_rect, ElementRect(0, 0, 850, 1100));
    auto* picture = dynamic_cast<CBkgImage*>(doc.m_elements[1]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_pImage.size(), QSize(8, 6));
    EXPECT_EQ(picture->m_pImage.pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(doc.m_elements[2], shape);
    EXPECT_EQ(doc.m_elements[3], otherPage);
    // The deleted picture left the selection and the tracker.
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_TRUE(doc.m_tracker.GetElements().isEmpty());
    EXPECT_EQ(doc.m_tracker.GetCurrent(), nullptr);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(messages.Requests().isEmpty());
    // Insert > Background runs the same command.
    AnswerFileDialog(SavePicture(QStringLiteral("second.bmp")));
    doc.OnCmdMsg(Cmd::ID_INSERT_BACKGROUND);
    EXPECT_EQ(CountKind(kindBkgImage, 1), 1);
    // The picture is 8 x 6 again although the file is named .bmp and holds PNG data. It sits at
    // index 1, behind the colour, as after the first command.
    EXPECT_EQ(dynamic_cast<CBkgImage*>(doc.m_elements[1])->m_pImage.size(), QSize(8, 6));
}

// A background picture whose pixels pass the bound (128 MiB) keeps the
// largest size within it, still covers the page, and the user is told both
// sizes.
TEST_F(DocumentModel, BackgroundPictureOverTheBoundKeepsTheMostPixelsAndSaysSo)
{
    const QString path = folder.filePath(QStringLiteral("wall.png"));
    // 5600 x 6000 pixels at 4 bytes are 134,400,000 bytes, just over the bound of 134,217,728. The
    // factor is the square root of their quotient, about 0.99932, which gives 5596.2 x 5995.9, cut
    // down to 5596 x 5995.
    ASSERT_TRUE(SaveFlatPng(path, 5600, 6000, 0xFF336699));
    AnswerFileDialog(path);
    doc.OnSelectBackgroundImage();

    ASSERT_EQ(doc.m_elements.size(), 1);
    auto* picture = dynamic_cast<CBkgImage*>(doc.m_elements[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_pImage.size(), QSize(5596, 5995));
    // The rectangle stays that of the page: fewer pixels are kept, but the picture is not drawn
    // smaller.
    EXPECT_EQ(picture->m_rect, ElementRect(0, 0, 850, 1100));
    ASSERT_EQ(messages.Requests().size(), 1);
    const QString text = messages.Requests()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("\"wall.png\" is 5600 x 6000 pixels"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kept as 5596 x 5995 pixels"))) << text.toStdString();
}

TEST_F(DocumentModel, BackgroundPictureThatCannotBeUsedChangesNothing)
{
    CElement* old = AddBkImage();
    const QString garbage = folder.filePath(QStringLiteral("broken.png"));
    {
        QFile f(garbage);
        // The extension is one of those offered, so this file gets past the check of the name and
        // fails at decoding. The block closes the file, and with that writes it out, before the
        // document reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    // Holds a PNG that could be decoded. The extension alone makes the document pass it over.
    const QString wrongKind = SavePicture(QStringLiteral("picture.tiff"));

    // Cancelled, or an extension not offered: silently nothing.
    for (const QString& path : {QString(), wrongKind}) {
        AnswerFileDialog(path);
        doc.OnSelectBackgroundImage();
        // Compares the pointer, so a picture deleted and replaced by an equal one would show.
        EXPECT_EQ(doc.m_elements, QList<CElement*>{old});
        EXPECT_TRUE(messages.Requests().isEmpty());
        EXPECT_FALSE(doc.IsModified());
    }
    // A file that cannot be read keeps the old background and says so.
    for (const QString& path : {garbage, folder.filePath(QStringLiteral("missing.jpg"))}) {
        // Cleared for each path, so that the single message counted below belongs to this file.
        messages.Clear();
        AnswerFileDialog(path);
        doc.OnSelectBackgroundImage();
        EXPECT_EQ(doc.m_elements, QList<CElement*>{old});
        ASSERT_EQ(messages.Requests().size(), 1);
        EXPECT_TRUE(messages.Requests().first().text.contains(QFileInfo(path).fileName()));
    }
}

TEST_F(DocumentModel, BackgroundPictureDialogStartsInTheBackgroundFolderAndRemembersTheFile)
{
    // The document is not handed this object; it finds the running application itself. The
    // application must therefore exist before the command runs.
    CLumettoApp app;
    app.m_strBackgroundFolder = folder.path();
    const QString path = SavePicture(QStringLiteral("wall.jpeg"));
    AnswerFileDialog(path);
    doc.OnSelectBackgroundImage();
    EXPECT_EQ(lastRequest.initialPath, folder.path());
    // The member now holds the full path of the chosen file, no longer a folder, so code that
    // reads it must expect either.
    EXPECT_EQ(app.m_strBackgroundFolder, path);
    EXPECT_EQ(CountKind(kindBkgImage, 1), 1);
}

// A background change is one step of its own: Undo brings back the earlier
// background and keeps the shape drawn before it.
TEST_F(DocumentModel, UndoAfterABackgroundChangeKeepsTheEarlierEdits)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;    // the page before the shape is drawn
        std::function<void()> change;
    };
    const Case cases[] = {
        {"first colour", [] {}, [&] { doc.SetBackgroundColor(0xFF336699); }},
        {"other colour", [&] { AddBkColor(0xFF00FF00); }, [&] { doc.SetBackgroundColor(0xFF336699); }},
        {"colour removed", [&] { AddBkColor(0xFF00FF00); }, [&] { doc.OnCmdMsg(Cmd::ID_EDIT_REMOVE_BACKGROUND_COLOR); }},
        {"picture chosen", [&] { AddBkImage(); },
         [&] {
             AnswerFileDialog(SavePicture(QStringLiteral("sky.png")));
             doc.OnCmdMsg(Cmd::ID_EDIT_SELECT_BACKGROUND_IMAGE);
         }},
        {"picture removed", [&] { AddBkImage(); }, [&] { doc.OnCmdMsg(Cmd::ID_EDIT_REMOVE_BACKGROUND); }},
    };
    // Undo puts copies back, so pointers cannot be compared. Each element becomes text of the form
    // kind:fill:page:picture width. The width is what tells the pictures apart: 4 for the one in
    // place and 8 for the one chosen.
    const auto describe = [this] {
        QStringList kinds;
        for (const CElement* e : doc.m_elements) {
            const auto* picture = dynamic_cast<const CBkgImage*>(e);
            kinds << QStringLiteral("%1:%2:%3:%4").arg(e->m_nKind).arg(e->m_clrFill, 0, 16).arg(e->m_nPage)
                         .arg(picture ? picture->m_pImage.width() : 0);
        }
        return kinds;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CElement* e : std::as_const(doc.m_elements))
            delete e;
        // The list holds plain pointers, so the elements are deleted in the loop before it is
        // emptied. The undo and redo steps go too, or a case could step back into the one before
        // it.
        doc.m_elements.clear();
        doc.m_undo.Clear();
        doc.m_redo.Clear();
        c.setUp();
        doc.AddElement(new CRectangle(QPoint(200, 200), QPoint(300, 300)));   // drawn: one snapshot
        const QStringList drawn = describe();
        c.change();
        // If the change left no trace in the description, the comparison after Undo would pass
        // without proving anything.
        ASSERT_NE(describe(), drawn);
        // Had the change taken no snapshot, the newest step would be the one from before the
        // rectangle was drawn. Undo would then lose the rectangle and the description would differ
        // from drawn.
        doc.Undo();
        EXPECT_EQ(describe(), drawn);
        doc.Redo();
        EXPECT_NE(describe(), drawn);
    }
}

TEST_F(DocumentModel, RemoveBackgroundTakesOnlyTheCurrentPagesPictures)
{
    CElement* colour = AddBkColor(0xFF00FF00);
    CElement* image = AddBkImage();
    CElement* otherPage = AddBkImage(2);
    CElement* shape = AddShape();
    // Shape and picture are both selected and tracked, so the test shows that the deleted one
    // leaves both lists while the other stays in them.
    doc.m_selection = {shape, image};
    doc.m_tracker.Add(image);
    doc.m_tracker.Add(shape);
    doc.OnCmdMsg(Cmd::ID_EDIT_REMOVE_BACKGROUND);
    const QList<CElement*> expected = {colour, otherPage, shape};
    EXPECT_EQ(doc.m_elements, expected);
    EXPECT_EQ(doc.m_selection, QList<CElement*>{shape});
    EXPECT_EQ(doc.m_tracker.GetElements(), QList<CElement*>{shape});
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentModel, BackgroundCommandTexts)
{
    CCmdUI select(Cmd::ID_EDIT_SELECT_BACKGROUND_IMAGE);
    CCmdUI remove(Cmd::ID_EDIT_REMOVE_BACKGROUND);
    EXPECT_TRUE(doc.OnUpdateCmdUI(select));
    EXPECT_TRUE(doc.OnUpdateCmdUI(remove));
    EXPECT_EQ(select.m_strText, QStringLiteral("Select Background..."));
    // With no picture in the document there is nothing to remove, so the command is disabled,
    // while the select command keeps its first wording.
    EXPECT_FALSE(remove.m_bEnabled);

    AddBkImage(2);   // any page counts
    // Fresh objects, so that text and state left from the first update cannot pass for the result
    // of the second.
    CCmdUI select2(Cmd::ID_EDIT_SELECT_BACKGROUND_IMAGE);
    CCmdUI remove2(Cmd::ID_EDIT_REMOVE_BACKGROUND);
    doc.OnUpdateCmdUI(select2);
    doc.OnUpdateCmdUI(remove2);
    EXPECT_TRUE(doc.HasBackgroundImage());
    EXPECT_EQ(select2.m_strText, QStringLiteral("Change Background..."));
    EXPECT_EQ(remove2.m_strText, QStringLiteral("Remove Background"));
    EXPECT_TRUE(remove2.m_bEnabled);
}

TEST_F(DocumentModel, AddElementSnapshotsAppendsAndClearsTheSelection)
{
    CElement* first = AddShape();
    // An angle other than the default makes the element recognisable in the snapshot, where its
    // address is a different one.
    first->m_nAngle = 30;
    doc.m_selection.append(first);
    doc.m_tracker.Add(first);
    // Puts a step into the redo list by hand. A new edit starts another line of changes, so
    // AddElement must throw away what could have been redone.
    doc.m_redo[0].append(new CRectangle(QPoint(0, 0), QPoint(1, 1)));

    auto* added = new CRectangle(QPoint(200, 200), QPoint(300, 300));
    doc.AddElement(added);
    const QList<CElement*> expected = {first, added};
    EXPECT_EQ(doc.m_elements, expected);
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_TRUE(doc.m_tracker.GetElements().isEmpty());
    EXPECT_TRUE(doc.m_redo[0].isEmpty());
    // The snapshot is taken before the element is appended, so it holds the one earlier element
    // and not two.
    ASSERT_EQ(doc.m_undo[0].size(), 1);
    EXPECT_NE(doc.m_undo[0].first(), first);   // a copy
    EXPECT_EQ(doc.m_undo[0].first()->m_nAngle, 30);

    // Five snapshots are kept, the newest first.
    for (int i = 0; i < 6; ++i)
        doc.AddElement(new CRectangle(QPoint(0, 0), QPoint(5, 5)));
    // The first call saved 1 element, the six in the loop saved 2, 3, 4, 5, 6 and 7. The newest is
    // at index 0 with 7, so index 4 has 3, and the snapshots of 1 and 2 elements have dropped out.
    EXPECT_EQ(doc.m_undo[0].size(), 7);
    EXPECT_EQ(doc.m_undo[4].size(), 3);
}

TEST(DocumentTip, TipOfTheDayOnlyWhenShowTipIsOne)
{
    ScopedSettingsFolder settings;
    int shown = 0;
    // Stands in for the user, who clears the box and closes the tip. The lambda refers to the
    // local counter, which is why another responder is installed at the end: this test has no
    // fixture to do it.
    SetDialogResponder([&](QDialog& dialog) {
        auto* tip = qobject_cast<CTipOfTheDayDlg*>(&dialog);
        EXPECT_NE(tip, nullptr);
        ++shown;
        if (tip)
            tip->ShowTipBox()->setChecked(false);
        return int(QDialog::Accepted);
    });
    CLumettoDoc doc;

    doc.ShowTipOfTheDay();   // absent: no tip, nothing written
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(Settings::HasProfileEntry(QStringLiteral("Options"), QStringLiteral("ShowTip")));

    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("ShowTip"), 0);
    doc.ShowTipOfTheDay();
    EXPECT_EQ(shown, 0);

    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("ShowTip"), 1);
    doc.ShowTipOfTheDay();
    EXPECT_EQ(shown, 1);
    // The default passed is 5, so a 0 can come only from the stored entry. Clearing the box in the
    // dialog was written back to the settings.
    EXPECT_EQ(Settings::GetProfileInt(QStringLiteral("Options"), QStringLiteral("ShowTip"), 5), 0);

    SetDialogResponder([](QDialog&) { return 2; });
}

TEST(DocumentFiles, GetFileExtension)
{
    // The extension runs from the last dot to the end, dot included and case kept, so
    // "archive.tar.gz" gives ".gz" and "name." gives ".". A dot at the very start does not count:
    // ".profile" has no extension, while "..x" has ".x" from its second dot.
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"picture.png", ".png"},
        {"archive.tar.gz", ".gz"},
        {".profile", ""},
        {"noextension", ""},
        {"", ""},
        {"x", ""},
        {"name.", "."},
        {"..x", ".x"},
        {"/home/user/Pictures/Sky.JPG", ".JPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.extension));
    }
}

TEST(DocumentFiles, LoadBitmapFromFile)
{
    QTemporaryDir folder;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(0xFF102030);
    const QString png = folder.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(image.save(png, "PNG"));

    const QImage loaded = LoadBitmapFromFile(png);
    // The source is RGB32, so the loader converts. Callers can rely on ARGB32 whatever the file
    // held.
    EXPECT_EQ(loaded.format(), QImage::Format_ARGB32);
    EXPECT_EQ(loaded.size(), QSize(3, 2));
    EXPECT_EQ(loaded.pixel(2, 1), 0xFF102030u);
    // The file is not held: it can be replaced at once.
    EXPECT_TRUE(QFile::remove(png));

    EXPECT_TRUE(LoadBitmapFromFile(folder.filePath(QStringLiteral("missing.png"))).isNull());
    const QString empty = folder.filePath(QStringLiteral("empty.bmp"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(LoadBitmapFromFile(empty).isNull());
    // A folder gives a null image, as do the absent file and the empty one, so callers need just
    // the one check.
    EXPECT_TRUE(LoadBitmapFromFile(folder.path()).isNull());   // a folder
}

// The size a picture is kept at: whole within the bound (128 MiB of
// pixels), else the largest size within it, both sides by one factor.
TEST(DocumentFiles, LargePicturesAreKeptAtTheLargestSizeWithinTheBound)
{
    struct Case {
        QSize full;
        QSize kept;
    };
    // The bound is 33,554,432 pixels of 4 bytes, which 8192 x 4096 meets exactly. For 9000 x 5000
    // the factor is the square root of 33,554,432 / 45,000,000, about 0.8635, giving 7771.6 x
    // 4317.6, cut down to 7771 x 4317. Rounding up could pass the bound. A side of 1 cannot shrink
    // further, so the other side takes the whole reduction.
    const Case cases[] = {
        {{5000, 5000}, {5000, 5000}},          // 95 MiB: whole
        {{8192, 4096}, {8192, 4096}},          // exactly the bound
        {{8193, 4096}, {8192, 4095}},          // just over it
        {{9000, 5000}, {7771, 4317}},          // 45 megapixels
        {{10000, 8000}, {6476, 5181}},         // 80 megapixels
        {{40000000, 1}, {33554432, 1}},        // a side that cannot shrink
        {{1, 40000000}, {1, 33554432}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.full.width()).arg(c.full.height()).toStdString());
        const QSize kept = KeptPictureSize(c.full);
        EXPECT_EQ(kept, c.kept);
        // Checks the rule itself beside the table's numbers. The product is formed in 64 bits, so
        // that it cannot wrap and slip under the bound.
        EXPECT_LE(qint64(kept.width()) * kept.height() * 4, kMaxFullPictureBytes);
    }
}

// A camera photo's pixels pass the bound: it is decoded at the largest size
// within it, while a picture claiming absurd dimensions is still refused
// before anything is allocated. Only a preview of a page takes it at the
// size the page shows.
TEST(DocumentFiles, LargePicturesAreReadAtTheLargestSizeWithinTheBound)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    {
        // 8000 x 6000 pixels at 4 bytes are 192,000,000 bytes, well over the bound, while the flat
        // colour keeps the JPEG file small.
        QImage camera(8000, 6000, QImage::Format_RGB32);
        ASSERT_FALSE(camera.isNull());
        camera.fill(0xFF3060A0);
        ASSERT_TRUE(camera.save(photo, "JPEG", 50));
    }
    // A small JPEG whose frame header claims 60000 x 60000 pixels.
    const QString claim = folder.filePath(QStringLiteral("claim.jpg"));
    {
        QImage tiny(16, 16, QImage::Format_RGB32);
        tiny.fill(0xFF808080);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tiny.save(&buffer, "JPEG"));
        // FF C0 is the JPEG marker of a baseline frame header, where the picture's dimensions are
        // stored.
        const qsizetype frame = jpeg.indexOf("\xFF\xC0");
        // A marker that was not found gives -1, and the offsets below would then patch unrelated
        // bytes.
        ASSERT_GT(frame, 0);
        // Length (2), precision (1), then height and width, big-endian.
        for (qsizetype at : {frame + 5, frame + 7}) {
            // 60000 is 0xEA60, so 0xEA is written first and 0x60 after it. Height starts 5 bytes
            // after the marker's first byte (2 for the marker, 2 length, 1 precision), width 2
            // bytes later.
            jpeg[at] = char(60000 >> 8);
            jpeg[at + 1] = char(60000 & 0xFF);
        }
        QFile f(claim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(jpeg), jpeg.size());
    }

    struct Case {
        const char* what;
        QString path;
        QSize previewPage;
        QSize expected;     // invalid: refused
        const char* reason;
    };
    const QSize letter(850, 1100);
    // 8000 x 6000 without a page is scaled by about 0.8361 to 6688 x 5016. With a page the photo
    // comes at its fitted size on that page. The claim is refused even though a page is given:
    // 60000 x 60000 pixels would take 14.4 billion bytes.
    const Case cases[] = {
        {"a photo", photo, QSize(), QSize(6688, 5016), ""},
        {"a photo previewed on a page", photo, letter, CQdImage::FittedSize(8000, 6000, 850, 1100), ""},
        {"an absurd claim", claim, letter, QSize(), "60000 x 60000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSize full;
        QString why;
        const QImage loaded = LoadBitmapFromFile(c.path, c.previewPage, &full, &why);
        if (!c.expected.isValid()) {
            EXPECT_TRUE(loaded.isNull());
            EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
            continue;
        }
        ASSERT_FALSE(loaded.isNull()) << why.toStdString();
        // The size reported is that of the file, also when fewer pixels were decoded, so a caller
        // can tell the user both.
        EXPECT_EQ(full, QSize(8000, 6000));
        EXPECT_EQ(loaded.size(), c.expected);
        EXPECT_EQ(loaded.format(), QImage::Format_ARGB32);
        // JPEG is lossy, so the red part is compared with a tolerance of 3. The middle of the
        // picture is taken, well away from its edges.
        EXPECT_NEAR(qRed(loaded.pixel(loaded.width() / 2, loaded.height() / 2)), 0x30, 3);
    }
}
