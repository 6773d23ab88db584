// Every dialog and every page of the Properties bar at its default size:
// each caption, label and button text shows whole. Dialogs run as the
// program runs them, through the modal seam, which also gives them room
// for their titles.

#include "TestSupport.h"

#include "app/CAboutDlg.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/CMessageTipDlg.h"
#include "app/COptionsGeneral.h"
#include "app/CTipOfTheDayDlg.h"
#include "document/CInsertPageDlg.h"
#include "document/CLumettoDoc.h"
#include "document/CNewCardWizard.h"
#include "document/CPubSizeDlg.h"
#include "document/PropertiesPaneLink.h"
#include "elements/BasicShapes.h"
#include "elements/CEdgeEffectsDlg.h"
#include "elements/CQdImage.h"
#include "elements/TextElements.h"
#include "output/CBrowDataSource.h"
#include "output/CDataEntryDlg.h"
#include "output/CPrintDlg.h"
#include "output/ExportDialogs.h"
#include "platform/MessageBox.h"
#include "properties/CBmpDialog.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "properties/CShadowDlg.h"
#include "properties/CSliderOneDlg.h"
#include "properties/CSpellCheckDlg.h"
#include "properties/CTextEntryDlg.h"

#include <QColorDialog>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Starts the application for each test, shows its main window, and measures live widgets against
// that window. The two dialog tests install a responder, call RunModalDialog, and let the
// responder copy its measurements into the test's locals before it answers Rejected; the earlier
// responder then goes back in. The pane test opens no dialog: it adds elements to the document,
// shows each in the Properties pane and walks the sheet's pages. ProcessEvents runs before every
// measurement so that pending layout work is done first.
struct DialogLayoutTest : ::testing::Test {
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp, and GoogleTest then skips the test body, so the tests
        // can use frame without checking it for null.
        ASSERT_TRUE(app.InitInstance({}));
        frame = app.GetMainWnd();
        ASSERT_NE(frame, nullptr);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ProcessEvents();
    }
    // Pending events are handled while app and its main window still exist, since the fixture's
    // members are destroyed only after TearDown.
    void TearDown() override { ProcessEvents(); }

    // Declaration order matters: settings and boxes are built before app and destroyed after it,
    // so both are in place for the application's whole life.
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(DialogLayoutTest, EveryDialogShowsItsTextsWholeAtItsDefaultSize)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The file name lies inside the folder held by settings, so the test names no path outside it.
    printer.setOutputFileName(QDir(settings.Path()).filePath(QStringLiteral("print.pdf")));
    struct Case {
        const char* name;
        // A factory rather than a finished dialog: each dialog is built only when its turn comes,
        // so an earlier one is gone before the next is made.
        std::function<std::unique_ptr<QDialog>(QWidget*)> make;
    };
    const Case cases[] = {
        {"About", [](QWidget* p) { return std::make_unique<CAboutDlg>(p); }},
        {"Tip of the Day", [](QWidget* p) { return std::make_unique<CTipOfTheDayDlg>(p); }},
        {"Important Message", [](QWidget* p) { return std::make_unique<CMessageTipDlg>(p); }},
        {"Options", [](QWidget* p) { return std::make_unique<COptionsSheet>(p); }},
        {"Insert New Page", [](QWidget* p) { return std::make_unique<CInsertPageDlg>(p); }},
        {"Change Publication Size", [](QWidget* p) { return std::make_unique<CPubSizeDlg>(p); }},
        {"New Publication Options", [](QWidget* p) { return std::make_unique<CNewCardWizard>(p); }},
        {"Data Entry", [](QWidget* p) { return std::make_unique<CDataEntryDlg>(p); }},
        {"Select Data Source", [](QWidget* p) { return std::make_unique<CBrowDataSource>(p); }},
        {"Print Resolution", [](QWidget* p) { return std::make_unique<CResolutionDlg>(p); }},
        {"PDF Options", [](QWidget* p) { return std::make_unique<CPDFOptionsDlg>(p); }},
        {"Image Edit", [](QWidget* p) { return std::make_unique<CSliderOneDlg>(p); }},
        {"Edge Effects", [](QWidget* p) { return std::make_unique<CEdgeEffectsDlg>(p); }},
        {"Shadow Settings", [](QWidget* p) { return std::make_unique<CShadowDlg>(p); }},
        {"Spell Checker", [](QWidget* p) { return std::make_unique<CSpellCheckDlg>(p); }},
        {"Text Entry", [](QWidget* p) { return std::make_unique<CTextEntryDlg>(p); }},
        {"Print Options", [](QWidget* p) { return std::make_unique<CPrintDlg>(p); }},
        {"Open picture", [](QWidget* p) {
             return std::make_unique<CBmpDialog>(true, QString(), QString(), QString(), p);
         }},
        {"Background colour", [](QWidget* p) { return std::make_unique<QColorDialog>(p); }},
        {"Print", [&printer](QWidget* p) { return std::make_unique<QPrintDialog>(&printer, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is the Qt parent, but the unique_ptr deletes the dialog at the end of the
        // turn. Deleting a child widget takes it off its parent's list, so the frame does not
        // delete it a second time.
        std::unique_ptr<QDialog> dialog = c.make(frame);
        QStringList clipped;
        // Stays false if the responder never runs. Without this check an untouched, empty clipped
        // list would look like a pass.
        bool shown = false;
        // The lambda refers to shown and clipped, which live for one turn of the loop, so it must
        // not stay installed beyond that turn.
        const DialogResponder previous = SetDialogResponder([&](QDialog& d) {
            shown = QTest::qWaitForWindowExposed(&d);
            ProcessEvents();
            clipped = ClippedTexts(&d);
            return int(QDialog::Rejected);
        });
        RunModalDialog(*dialog);
        SetDialogResponder(previous);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'|').toStdString();
    }
}

TEST_F(DialogLayoutTest, ThePrintDialogOpensAtTheSizeItsFieldsAskFor)
{
    // It fills its printer list and fields as it shows: run as the program
    // runs it, it is as wide as it asks to be, and the printer's name and
    // the file name show whole.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(settings.Path()).filePath(QStringLiteral("print.pdf")));
    QPrintDialog dialog(&printer, frame);
    QSize size;
    QSize hint;
    const DialogResponder previous = SetDialogResponder([&](QDialog& d) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        ProcessEvents();
        size = d.size();
        // Both sizes are taken while the dialog is on screen, because the dialog fills its fields
        // as it shows and its hint can change with them.
        hint = d.sizeHint();
        return int(QDialog::Rejected);
    });
    RunModalDialog(dialog);
    SetDialogResponder(previous);
    // Width and height are compared separately, and a dialog larger than its hint passes.
    EXPECT_GE(size.width(), hint.width());
    EXPECT_GE(size.height(), hint.height());
}

TEST_F(DialogLayoutTest, EveryPropertiesPageShowsItsTextsWholeAtTheBarsSize)
{
    CLumettoView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    CLumettoDoc* doc = view->GetDocument();
    CModelessPropSheet* sheet = frame->m_pPropFrame->m_pSheet;
    QImage pixels(40, 30, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it is filled before the image element gets it.
    pixels.fill(Qt::red);
    auto* line = new CLine(QPoint(100, 100), QPoint(300, 200));
    line->m_nKind = kindLine;
    // The test deletes none of these elements; each is put into the document's own list in the
    // loop below.
    CElement* const elements[] = {
        line,
        new CRectangle(QPoint(100, 100), QPoint(300, 200)),
        new CText(QPoint(100, 100), QPoint(300, 200)),
        new CDbText(QPoint(100, 100), QPoint(300, 200)),
        new CQdImage(QPoint(100, 100), QPoint(300, 200), pixels, 800, 800, 0),
    };
    int pages = 0;
    for (CElement* e : elements) {
        // The page number is set before the element joins the list, so the document never holds it
        // with a different page.
        e->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(e);
        // The selection is replaced, not extended: earlier elements stay in the document, but only
        // the current one is selected when the pane is filled.
        doc->m_selection = {e};
        PropertiesPaneLink::ShowElement(doc, e, true);
        ProcessEvents();
        // The page count is read after ShowElement because the set of pages depends on the
        // element: one for the line, three for the image.
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            SCOPED_TRACE(testing::Message() << e->GetRuntimeClass()->m_lpszClassName << " / "
                                            << sheet->GetTabControl()->tabText(i).toStdString());
            sheet->SetActivePage(i);
            ProcessEvents();
            // The whole pane is searched, not just the active page, so texts around the pages
            // count too.
            const QStringList clipped = ClippedTexts(frame->m_pPropFrame);
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'|').toStdString();
            // The total proves that the inner loop really ran: 1 for the line, 2 for the
            // rectangle, 2 for each of the two texts and 3 for the image make 10. A sheet without
            // pages would otherwise pass unnoticed.
            ++pages;
        }
    }
    // Line; Style, Size & Pos; Text, Font twice; Image, Style, Size & Pos.
    EXPECT_EQ(pages, 10);
}

} // namespace
