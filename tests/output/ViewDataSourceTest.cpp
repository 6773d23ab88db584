// The view's data-source commands reach the data-source and data-entry dialogs.

#include "TestSupport.h"

#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "output/CBrowDataSource.h"
#include "output/CDataEntryDlg.h"
#include "resources/CommandIds.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {
// Drives the view's command handler against a document and checks which dialogs come up. SetUp
// installs a responder that notes the class name of each dialog and answers Rejected in the user's
// place; TearDown puts the earlier one back, because the installed one holds a pointer to this
// fixture. The view is built on the address of doc, so doc has to stay declared before it.
struct ViewDataSource : ::testing::Test {
    ScopedSettingsFolder settings;
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    CLumettoView view{&doc};
    QStringList dialogs;
    DialogResponder previous;

    void SetUp() override
    {
        previous = SetDialogResponder([this](QDialog& d) {
            dialogs << QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override { SetDialogResponder(previous); }
};
}

TEST_F(ViewDataSource, DatabaseSettingsRunsTheDataSourceDialogAndCancelChangesNothing)
{
    EXPECT_TRUE(view.OnCmdMsg(Cmd::ID_FILE_DATABASE_SETTINGS));
    // Ends the test if no dialog came up, since first() needs a list that is not empty.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first(), QStringLiteral("CBrowDataSource"));
    EXPECT_EQ(doc.m_nRecordCount, -1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ViewDataSource, ViewDatabaseDataAsksForASourceFirstAndShowsTheRecords)
{
    // Without a data source the user is asked; No ends the command.
    boxes.Answer(IDNO);
    EXPECT_TRUE(view.OnCmdMsg(Cmd::ID_FILE_VIEW_DATABASE_DATA));
    EXPECT_EQ(boxes.Requests().size(), 1);
    EXPECT_TRUE(dialogs.isEmpty());

    // With records the data entry dialog shows them straight away.
    boxes.Clear();
    // The row of column names counts as a record: two rows, so m_nRecordCount is 2.
    doc.m_ppRecords = {{QStringLiteral("Name"), QStringLiteral("City")}, {QStringLiteral("Ann"), QStringLiteral("Leeds")}};
    doc.m_nRecordCount = 2;
    doc.m_nFieldCount = 2;
    doc.m_strDataSource = QStringLiteral("type=delimitedtext::file=/tmp/x.csv::delimiter=,::hascolnames=yes");
    EXPECT_TRUE(view.OnCmdMsg(Cmd::ID_FILE_VIEW_DATABASE_DATA));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first(), QStringLiteral("CDataEntryDlg"));
    EXPECT_EQ(doc.m_nRecordCount, 2);
}
