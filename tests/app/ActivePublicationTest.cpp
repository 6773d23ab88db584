// The publication in front stays in front while the user works in the
// Properties bar. With two publications open, a command that empties the
// selection takes the bar's pages (and the control holding the keyboard)
// away; the keyboard goes on, but the other publication never comes to the
// front because of it.

#include "TestSupport.h"

#include "app/CChildFrame.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "output/CPrintDlg.h"
#include "output/PrinterQueries.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Cmd;

namespace {

// The running program with two publications: the first holds a rectangle,
// the second is in front. Everything is driven as the user drives it.
struct TwoPublications {
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoApp app;
    CMainFrame* frame = nullptr;
    CModelessPropSheet* sheet = nullptr;
    CLumettoDoc* first = nullptr;
    CLumettoDoc* second = nullptr;

    void Open()
    {
        ASSERT_TRUE(app.InitInstance({}));
        frame = app.GetMainWnd();
        ASSERT_TRUE(frame && frame->m_pPropFrame && frame->m_pPropFrame->m_pSheet);
        sheet = frame->m_pPropFrame->m_pSheet;
        first = frame->GetActiveDocument();
        ASSERT_NE(first, nullptr);
        ASSERT_NO_FATAL_FAILURE(Draw(ID_INSERT_RECTANGLE, QPoint(100, 100), QPoint(300, 200)));
        ASSERT_TRUE(frame->Commands()->Execute(ID_FILE_NEW));
        ProcessEvents();
        second = frame->GetActiveDocument();
        ASSERT_TRUE(second && second != first);
        ASSERT_EQ(app.GetDocuments().size(), 2);
        ASSERT_NO_FATAL_FAILURE(Activate());
    }

    // The main window has the keyboard, as it has while the user works in
    // it and again once a dialog of it closes. (The offscreen platform does
    // not always give it back by itself.)
    void Activate()
    {
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ProcessEvents();
    }

    // Draws with a tool in the publication in front, from one page point to
    // another; the new element is selected and shown in the bar.
    void Draw(int tool, QPoint from, QPoint to)
    {
        ASSERT_NO_FATAL_FAILURE(Activate());
        CLumettoView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        CLumettoDoc* doc = view->GetDocument();
        const qsizetype before = doc->m_elements.size();
        ASSERT_TRUE(frame->Commands()->Execute(tool));
        DragInView(view, from, to);
        ASSERT_EQ(doc->m_elements.size(), before + 1);
        ASSERT_EQ(doc->GetSelectedCount(), 1);
        ASSERT_NO_FATAL_FAILURE(Activate());
    }

    void ClickTab(QWidget* page)
    {
        QTabBar* tabs = sheet->GetTabControl()->tabBar();
        const int index = sheet->GetTabControl()->indexOf(page);
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        ProcessEvents();
        ASSERT_EQ(sheet->GetTabControl()->currentIndex(), index);
    }

    // A click in an edit of the bar, then Tab pressed as often as asked.
    void ClickAndTab(QLineEdit* edit, int tabs)
    {
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        ProcessEvents();
        ASSERT_TRUE(edit->hasFocus());
        for (int i = 0; i < tabs; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_Tab);
            ProcessEvents();
        }
    }

    // Edit > Undo from the menu bar.
    void ChooseUndo()
    {
        QMenu* edit = frame->FindMenu(QStringLiteral("Edit"));
        ASSERT_NE(edit, nullptr);
        QAction* undo = nullptr;
        for (QAction* a : edit->actions())
            if (a->data().toInt() == ID_EDIT_UNDO)
                undo = a;
        ASSERT_NE(undo, nullptr);
        ASSERT_TRUE(undo->isEnabled());
        undo->trigger();
        ProcessEvents();
    }

    // A key pressed where the keyboard is.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : frame, key, mods);
        ProcessEvents();
    }

    void ExpectInFront(CLumettoDoc* doc)
    {
        CChildFrame* front = frame->FrameOf(doc);
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(frame->GetActiveDocument(), doc);
        EXPECT_EQ(frame->MdiArea()->activeSubWindow(), front);
        EXPECT_EQ(frame->MdiArea()->subWindowList(QMdiArea::StackingOrder).last(), front);
        const QString name = front->isMaximized() ? QStringLiteral("[%1]").arg(doc->GetTitle()) : doc->GetTitle();
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quendry Pressmoor - ") + name);
        // The keyboard stays out of the publications behind.
        QWidget* focus = QApplication::focusWidget();
        for (CLumettoDoc* behind : app.GetDocuments()) {
            CChildFrame* other = frame->FrameOf(behind);
            EXPECT_FALSE(behind != doc && focus && other && other->isAncestorOf(focus)) << behind->GetTitle().toStdString();
        }
    }

    // The Window menu as it opens: the titles of the windows it lists, and
    // the one it checks.
    QStringList WindowMenuEntries(QString* checked)
    {
        QMenu* windows = frame->FindMenu(QStringLiteral("Window"));
        if (!windows)
            return {};
        emit windows->aboutToShow();
        QStringList titles;
        for (QAction* a : windows->actions()) {
            if (!a->property("windowListEntry").toBool() || a->isSeparator())
                continue;
            const QString title = a->text().section(QLatin1Char(' '), 1);
            titles << title;
            if (a->isChecked())
                *checked = title;
        }
        return titles;
    }
};

// The printer prints to a file, and both dialogs are answered OK.
struct PrintToFile {
    QTemporaryDir dir;
    DialogResponder previous;
    QStringList dialogs;

    PrintToFile()
    {
        QPrinter* printer = PrinterQueries::DefaultSettings();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        previous = SetDialogResponder([this](QDialog& d) {
            // What waits meanwhile runs while the dialog is up, as it does in
            // the dialog's own event loop.
            ProcessEvents();
            if (auto* options = qobject_cast<CPrintDlg*>(&d)) {
                dialogs << QStringLiteral("options");
                options->OnOK();
                return d.result();
            }
            if (qobject_cast<QPrintDialog*>(&d)) {
                dialogs << QStringLiteral("print");
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    ~PrintToFile() { SetDialogResponder(previous); }
};

} // namespace

// The keyboard is in the Properties bar and a command empties the selection:
// the second publication stays in front, with its title and its view, and the
// next Ctrl+Z undoes in it, not in the first.
TEST(ActivePublicationTest, CommandsFromThePropertiesBarLeaveTheSecondPublicationInFront)
{
    using World = TwoPublications;
    const struct {
        const char* name;
        int tool; // drawn in the second after a rectangle, and selected
        std::function<void(World&)> intoTheBar;
        std::function<void(World&)> command;
        qsizetype leftInSecond; // elements after the command
    } cases[] = {
        {"Size & Pos Left box, Tab, Edit > Undo", ID_INSERT_RECTANGLE,
         [](World& w) {
             ASSERT_NO_FATAL_FAILURE(w.ClickTab(&w.sheet->m_pageSizePos));
             ASSERT_NO_FATAL_FAILURE(w.ClickAndTab(w.sheet->m_pageSizePos.m_editLeft, 1));
         },
         [](World& w) { w.ChooseUndo(); }, 1},
        {"through the Line page's end points, Edit > Undo", ID_INSERT_LINE,
         [](World& w) { ASSERT_NO_FATAL_FAILURE(w.ClickAndTab(w.sheet->m_pageLine.m_editEnd[0], 4)); },
         [](World& w) { w.ChooseUndo(); }, 1},
        {"Font tab, Ctrl+P and printing", ID_INSERT_TEXT,
         [](World& w) { ASSERT_NO_FATAL_FAILURE(w.ClickTab(&w.sheet->m_pageFont)); },
         [](World& w) {
             PrintToFile printing;
             w.Press(Qt::Key_P, Qt::ControlModifier);
             EXPECT_EQ(printing.dialogs, (QStringList{"options", "print"}));
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ASSERT_NO_FATAL_FAILURE(w.Open());
        ASSERT_NO_FATAL_FAILURE(w.Draw(ID_INSERT_RECTANGLE, QPoint(100, 100), QPoint(300, 200)));
        ASSERT_NO_FATAL_FAILURE(w.Draw(c.tool, QPoint(150, 400), QPoint(400, 500)));
        ASSERT_NO_FATAL_FAILURE(c.intoTheBar(w));
        ASSERT_TRUE(w.frame->m_pPropFrame->isAncestorOf(QApplication::focusWidget()));

        c.command(w);
        EXPECT_EQ(w.second->GetSelectedCount(), 0);
        EXPECT_EQ(w.second->m_elements.size(), c.leftInSecond);
        w.ExpectInFront(w.second);
        ASSERT_NO_FATAL_FAILURE(w.Activate());
        w.ExpectInFront(w.second);

        // The next Ctrl+Z undoes in the second; the first keeps its rectangle.
        w.Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(w.second->m_elements.size(), c.leftInSecond - 1);
        EXPECT_EQ(w.first->m_elements.size(), 1);
        w.ExpectInFront(w.second);
        EXPECT_TRUE(w.boxes.Requests().isEmpty());
    }
}

// The user's own choices still bring a publication to the front: its entry
// in the Window menu, a click in its window, closing the one in front.
TEST(ActivePublicationTest, TheUsersChoiceBringsAPublicationToTheFront)
{
    TwoPublications w;
    ASSERT_NO_FATAL_FAILURE(w.Open());
    w.ExpectInFront(w.second);

    QMenu* windows = w.frame->FindMenu(QStringLiteral("Window"));
    ASSERT_NE(windows, nullptr);
    emit windows->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* a : windows->actions())
        if (a->text() == QStringLiteral("&1 %1").arg(w.first->GetTitle()))
            entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ProcessEvents();
    w.ExpectInFront(w.first);

    // Side by side, a click in the second's page.
    ASSERT_TRUE(w.frame->Commands()->Execute(ID_WINDOW_TILE_HORZ));
    ProcessEvents();
    CLumettoView* view = w.frame->FrameOf(w.second)->GetDesignView();
    const QPoint inside = view->ClientLPtoDP(QPoint(200, 200));
    ASSERT_TRUE(view->viewport()->rect().contains(inside));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    ProcessEvents();
    w.ExpectInFront(w.second);

    ASSERT_TRUE(w.frame->Commands()->Execute(ID_FILE_CLOSE));
    ProcessEvents();
    ASSERT_EQ(w.app.GetDocuments(), QList<CLumettoDoc*>{w.first});
    EXPECT_EQ(w.frame->GetActiveDocument(), w.first);
    EXPECT_EQ(w.frame->MdiArea()->activeSubWindow(), w.frame->FrameOf(w.first));
    EXPECT_TRUE(w.boxes.Requests().isEmpty());
}

// Side by side, closing the publication in front leaves the status bar
// speaking for the one now in front: its print size and its zoom, not the
// names of empty panes. Closing one behind leaves the front one's texts.
TEST(ActivePublicationTest, TheStatusBarShowsThePublicationLeftInFront)
{
    TwoPublications w;
    ASSERT_NO_FATAL_FAILURE(w.Open());
    ASSERT_TRUE(w.frame->Commands()->Execute(ID_WINDOW_TILE_HORZ));
    ProcessEvents();
    // The first gets a page and a zoom of its own, to tell the texts apart.
    CLumettoView* firstView = w.frame->FrameOf(w.first)->GetDesignView();
    w.first->m_nWidth = 400;
    w.first->m_nHeight = 300;
    firstView->SetZoom(0.5f);
    const QString size = CLumettoView::PrintSizePaneText(400, 300, false);
    const QString zoom = CLumettoView::ZoomPaneText(0.5f);
    w.ExpectInFront(w.second);

    // The one in front has changes: while the user is asked about them the
    // windows are painted, as a message box's own event loop paints them.
    w.second->SetModifiedFlag(true);
    int asked = 0;
    const MessageBoxResponder previous = SetMessageBoxResponder([&](const MessageBoxRequest&) {
        ++asked;
        ProcessEvents();
        return int(IDNO);
    });
    ASSERT_TRUE(w.frame->Commands()->Execute(ID_FILE_CLOSE));
    ProcessEvents();
    SetMessageBoxResponder(previous);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(w.app.GetDocuments(), QList<CLumettoDoc*>{w.first});
    EXPECT_EQ(w.frame->GetPaneText(ID_INDICATOR_DESIGN_AREA), size);
    EXPECT_EQ(w.frame->GetPaneText(ID_INDICATOR_ZOOM), zoom);

    // A third publication, closed from behind the first.
    ASSERT_TRUE(w.frame->Commands()->Execute(ID_FILE_NEW));
    ProcessEvents();
    CLumettoDoc* third = w.frame->GetActiveDocument();
    ASSERT_TRUE(third && third != w.first);
    w.frame->MdiArea()->setActiveSubWindow(w.frame->FrameOf(w.first));
    ProcessEvents();
    ASSERT_EQ(w.frame->GetActiveDocument(), w.first);
    w.frame->FrameOf(third)->close();
    ProcessEvents();
    ASSERT_EQ(w.app.GetDocuments(), QList<CLumettoDoc*>{w.first});
    EXPECT_EQ(w.frame->GetPaneText(ID_INDICATOR_DESIGN_AREA), size);
    EXPECT_EQ(w.frame->GetPaneText(ID_INDICATOR_ZOOM), zoom);
    EXPECT_TRUE(w.boxes.Requests().isEmpty());
}

// File > Open of a file that is refused (a saved publication cut in half)
// leaves the publication that was in front in front, whichever of three it
// was: its window, its title in the frame, its check in the Window menu.
TEST(ActivePublicationTest, AFileRefusedAtOpenLeavesThePublicationInFront)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString whole = dir.filePath(QStringLiteral("whole.kvdf"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.kvdf"));
    const struct {
        const char* name;
        int front; // of the three, in the order they were opened
    } cases[] = {
        {"the last one opened", 2},
        {"the middle one, chosen in the Window menu", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPublications w;
        ASSERT_NO_FATAL_FAILURE(w.Open());
        ASSERT_TRUE(w.frame->Commands()->Execute(ID_FILE_NEW));
        ProcessEvents();
        CLumettoDoc* third = w.frame->GetActiveDocument();
        ASSERT_TRUE(third && third != w.first && third != w.second);
        const QList<CLumettoDoc*> docs = {w.first, w.second, third};
        ASSERT_EQ(w.app.GetDocuments(), docs);

        // The first, with its rectangle, saved; the file cut in half.
        ASSERT_TRUE(w.first->OnSaveDocument(whole));
        QFile in(whole);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        ASSERT_GT(bytes.size(), 100);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes.left(bytes.size() / 2)), bytes.size() / 2);
        out.close();

        CLumettoDoc* front = docs[c.front];
        if (front != third) {
            QMenu* windows = w.frame->FindMenu(QStringLiteral("Window"));
            ASSERT_NE(windows, nullptr);
            emit windows->aboutToShow();
            QAction* entry = nullptr;
            for (QAction* a : windows->actions())
                if (a->text() == QStringLiteral("&%1 %2").arg(c.front + 1).arg(front->GetTitle()))
                    entry = a;
            ASSERT_NE(entry, nullptr);
            entry->trigger();
            ProcessEvents();
        }
        ASSERT_NO_FATAL_FAILURE(w.Activate());
        w.ExpectInFront(front);
        EXPECT_TRUE(w.frame->FrameOf(front)->GetDesignView()->hasFocus());

        // File > Open, the damaged file chosen; its message is up while the
        // windows go on with what waits, as in the box's own event loop.
        const FileDialogResponder previousDialog = SetFileDialogResponder([&](const FileDialogRequest& r) {
            EXPECT_TRUE(r.open);
            return FileDialogResult{true, damaged, 1};
        });
        QStringList told;
        const MessageBoxResponder previousBox = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
            told << r.text;
            ProcessEvents();
            return int(IDOK);
        });
        ASSERT_TRUE(w.frame->Commands()->Execute(ID_FILE_OPEN));
        ProcessEvents();
        SetMessageBoxResponder(previousBox);
        SetFileDialogResponder(previousDialog);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("damaged or incomplete"))) << told[0].toStdString();

        EXPECT_EQ(w.app.GetDocuments(), docs);
        int frames = 0;
        for (QWidget* widget : QApplication::allWidgets())
            frames += qobject_cast<CChildFrame*>(widget) ? 1 : 0;
        EXPECT_EQ(frames, 3) << "the refused file's window is gone";
        w.ExpectInFront(front);
        QString checked;
        const QStringList listed = w.WindowMenuEntries(&checked);
        EXPECT_EQ(listed, (QStringList{w.first->GetTitle(), w.second->GetTitle(), third->GetTitle()}));
        EXPECT_EQ(checked, front->GetTitle());
        // And so once the main window has the keyboard back.
        ASSERT_NO_FATAL_FAILURE(w.Activate());
        w.ExpectInFront(front);
        EXPECT_TRUE(w.frame->FrameOf(front)->GetDesignView()->hasFocus());
        EXPECT_TRUE(w.boxes.Requests().isEmpty());
    }
}
