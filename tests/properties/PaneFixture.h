#pragma once
// A running program with its properties pane: the main frame, its active
// view and document and the pane's sheet. Settings go to a folder of their
// own and message boxes are recorded. A fixture that sets up more starts
// with ASSERT_NO_FATAL_FAILURE(PaneFixture::SetUp()).

#include "TestSupport.h"
#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "app/CMainFrame.h"
#include "document/CLumettoDoc.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CPropFrame.h"

#include <QTest>
#include <gtest/gtest.h>

struct PaneFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({}));
        frame = app.GetMainWnd();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->m_pPropFrame, nullptr);
        view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        doc = view->GetDocument();
        ASSERT_NE(doc, nullptr);
        sheet = frame->m_pPropFrame->m_pSheet;
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override { ProcessEvents(); }

    // The program's window shown and holding the keyboard, as while the
    // user works in it.
    void ShowActive()
    {
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ProcessEvents();
    }

    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoApp app;
    CMainFrame* frame = nullptr;
    CLumettoView* view = nullptr;
    CLumettoDoc* doc = nullptr;
    CModelessPropSheet* sheet = nullptr;
};
