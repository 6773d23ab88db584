// Where the keyboard is once a dialog over the design view closes: back in
// the design view (or the control that had it), never on the Properties
// pane's tabs, also when the dialog ended an edit in place.

#include "TestSupport.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "app/CMyEdit.h"
#include "document/CLumettoDoc.h"
#include "elements/TextElements.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Cmd;

namespace {

// A dialog as the user meets it: it comes to the front with the keyboard
// and is cancelled; the main window is then in front again, as the desktop
// puts it back.
class CancellingDialogs {
public:
    explicit CancellingDialogs(QWidget* owner) : m_owner(owner)
    {
        // File dialogs too are real dialogs here.
        m_previousFiles = SetFileDialogResponder(nullptr);
        m_previous = SetDialogResponder([this](QDialog& dialog) {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QCoreApplication::processEvents();
            m_titles << dialog.windowTitle();
            return int(QDialog::Rejected);
        });
    }
    ~CancellingDialogs()
    {
        SetDialogResponder(std::move(m_previous));
        SetFileDialogResponder(std::move(m_previousFiles));
    }
    const QStringList& Titles() const { return m_titles; }

    void BackInFront()
    {
        ProcessEvents();
        m_owner->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_owner));
        ProcessEvents();
    }

private:
    QWidget* m_owner;
    DialogResponder m_previous;
    FileDialogResponder m_previousFiles;
    QStringList m_titles;
};

struct KeyboardAfterDialogTest : ::testing::Test {
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoApp app;
    CMainFrame* frame = nullptr;
    CLumettoView* view = nullptr;
    CLumettoDoc* doc = nullptr;
    CModelessPropSheet* sheet = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        frame = app.GetMainWnd();
        ASSERT_TRUE(frame && frame->m_pPropFrame && frame->m_pPropFrame->m_pSheet);
        sheet = frame->m_pPropFrame->m_pSheet;
        view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        doc = view->GetDocument();
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ProcessEvents();
    }
    void TearDown() override { ProcessEvents(); }

    CText* AddText()
    {
        auto* text = new CText(QPoint(150, 150), QPoint(450, 250));
        text->m_nPage = doc->m_nCurrentPage;
        text->m_strText = QStringLiteral("Old words");
        doc->AddElement(text);
        return text;
    }
    QPoint Centre(const CElement* e) const
    {
        const ElementRect r = e->GetRect();
        return view->ClientLPtoDP(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // A click on the element: it is selected and shown in the pane, and the
    // design view has the keyboard.
    void Click(const CElement* e)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(e));
        ProcessEvents();
    }
    // A double click on a text opens its edit in place, which takes the
    // keyboard.
    CMyEdit* EditInPlace(const CElement* e)
    {
        const QPoint at = Centre(e);
        QWidget* port = view->viewport();
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at);
        ProcessEvents();
        return view->GetInPlaceEditor();
    }
    void Press(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
        ProcessEvents();
    }
    std::string FocusName() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString()
                     : std::string("nothing");
    }
};

} // namespace

TEST_F(KeyboardAfterDialogTest, ADialogThatEndsAnEditInPlaceGivesTheKeyboardBackToTheDesignView)
{
    const int commands[] = {ID_FILE_OPEN, ID_TOOLS_OPTIONS};
    for (int command : commands) {
        SCOPED_TRACE(command);
        CText* text = AddText();
        CMyEdit* editor = EditInPlace(text);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, QStringLiteral("New words"));

        CancellingDialogs dialogs(frame);
        ASSERT_TRUE(frame->Commands()->Execute(command));
        dialogs.BackInFront();
        EXPECT_EQ(dialogs.Titles().size(), 1);

        // The dialog ended the edit and kept its text; the keyboard is the
        // design view's.
        EXPECT_EQ(view->GetInPlaceEditor(), nullptr);
        EXPECT_EQ(text->m_strText, QStringLiteral("New words"));
        EXPECT_EQ(QApplication::focusWidget(), view) << FocusName();
        ASSERT_EQ(doc->m_selection, QList<CElement*>{text});

        // The arrow keys nudge the text; the pane stays on its Text page.
        const int tab = sheet->GetActiveIndex();
        const ElementRect before = text->GetRect();
        Press(Qt::Key_Right);
        Press(Qt::Key_Right);
        EXPECT_EQ(text->GetRect().left, before.left + 2);
        EXPECT_EQ(sheet->GetActiveIndex(), tab);
        EXPECT_EQ(sheet->GetActivePage(), &sheet->m_pageText);

        doc->m_selection.clear();
        doc->m_tracker.RemoveAll();
        doc->DeleteElement(text);
        ProcessEvents();
    }
}

TEST_F(KeyboardAfterDialogTest, ADialogOverTheDesignViewLeavesItTheKeyboard)
{
    CText* text = AddText();
    Click(text);
    ASSERT_EQ(doc->m_selection, QList<CElement*>{text});
    ASSERT_EQ(QApplication::focusWidget(), view) << FocusName();

    CancellingDialogs dialogs(frame);
    ASSERT_TRUE(frame->Commands()->Execute(ID_FILE_OPEN));
    dialogs.BackInFront();
    EXPECT_EQ(QApplication::focusWidget(), view) << FocusName();
    const ElementRect before = text->GetRect();
    Press(Qt::Key_Down);
    EXPECT_EQ(text->GetRect().top, before.top + 1);
    EXPECT_EQ(sheet->GetActivePage(), &sheet->m_pageText);
}
