/*
 * Puts the data-source dialog's result into a document, and reloads a stored source without
 * showing the dialog. The commands that ask a question first end in LoadDbData, which alone
 * changes the document here. ReconnectDataSource instead fills a DataSourceRecords for its caller
 * and touches no document. Both reach the document code through links installed during static
 * initialization, so that code needs no call into this namespace by name.
 */
#include "output/DataSourceCommands.h"

#include "document/CLumettoDoc.h"
#include "document/DataSourceDialogLink.h"
#include "document/DataSourceReconnect.h"
#include "output/CBrowDataSource.h"
#include "output/MailMergeTable.h"
#include "platform/MessageBox.h"

#include <exception>
#include <utility>

namespace DataSourceCommands {

const QString kDatabaseTextsResetMessage = QStringLiteral(
    "Your document has one or more database-linked text elements.\nChange all existing database-linked elements to "
    "the correct column names.");
const QString kDatabaseSetUpMessage = QStringLiteral(
    "Database is successfully setup!\n\nWhat to do next?\n1. Now go to menu: Insert->Text From Database, and insert "
    "a databound text field.\n2. Then bind it to the correct column name, that will appear in the right hand side.");
const QString kLoadDbDataErrorMessage = QStringLiteral(
    "Unexpected Error occurred...LoadDbData() \nPlease close and re-open the application and try again!");
const QString kDataSourceNeededMessage = QStringLiteral(
    "Data Source needed!!\nYou need to set a data-source and then you can view the data. \n\nDo you want to set your "
    "data-source now?");
const QString kConfirmChangeMessage = QStringLiteral(
    "Your document has one or more database-linked text elements.\nIf you change your database setting, you need to "
    "change all \nexisting database-linked elements to the correct column names.\n\nDo you want to continue?");
const QString kTextFromDbPlaceholder = QStringLiteral("<<TextFromDB>>");

bool HasDatabaseTexts(const CLumettoDoc& doc)
{
    for (const CElement* pElement : doc.m_elements) {
        if (pElement->m_nKind == kindDbText)
            return true;
    }
    return false;
}

bool LoadDbData(CLumettoDoc& doc, QWidget* parent)
{
    try {
        CBrowDataSource dialog(parent);
        dialog.m_strDataSource = doc.m_strDataSource;
        if (RunModalDialog(dialog) != QDialog::Accepted)
            return false;

        // Nothing in the document changes before this point, so Cancel needs no undoing. The rows
        // can be moved out because the dialog is local and ends with this block; the two counts
        // describe those rows and must be taken over with them.
        doc.m_ppRecords = std::move(dialog.m_ppRecords);
        doc.m_nRecordCount = dialog.m_nRecordCount;
        doc.m_nFieldCount = dialog.m_nFieldCount;
        doc.m_strDataSource = dialog.m_strDataSource;
        int reset = 0;
        // Only the list is const here; the elements it points to are changed.
        for (CElement* pElement : std::as_const(doc.m_elements)) {
            if (pElement->m_nKind != kindDbText)
                continue;
            pElement->m_strDbField.clear();
            pElement->m_strText = kTextFromDbPlaceholder;
            ++reset;
        }
        // Closing must not lose the new source.
        doc.SetModifiedFlag(true);
        // With three database texts reset is 3, and the selection and its tracker are emptied
        // together; with none they stay and the set-up text is shown.
        if (reset > 0) {
            doc.m_selection.clear();
            doc.m_tracker.RemoveAll();
            AfxMessageBox(kDatabaseTextsResetMessage, MB_OK);
        } else {
            AfxMessageBox(kDatabaseSetUpMessage, MB_OK);
        }
        doc.UpdateAllViews();
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    // Both handlers are empty and fall through to here; OK and Cancel have already returned.
    AfxMessageBox(kLoadDbDataErrorMessage, MB_ICONERROR);
    return false;
}

bool OfferDataSourceBeforeViewing(CLumettoDoc& doc, QWidget* parent)
{
    // Only -1 means no source: a count of 0 goes straight on to the viewing.
    if (doc.m_nRecordCount == -1) {
        if (AfxMessageBox(kDataSourceNeededMessage, MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return false;
        LoadDbData(doc, parent);
    }
    return true;
}

bool ConfirmDatabaseChange(CLumettoDoc& doc, QWidget* parent)
{
    // The same rule from the other side: a count of 0 still asks, -1 does not.
    if (HasDatabaseTexts(doc) && doc.m_nRecordCount >= 0) {
        if (AfxMessageBox(kConfirmChangeMessage, MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return false;
    }
    return LoadDbData(doc, parent);
}

bool ReconnectDataSource(const QString& descriptor, DataSourceRecords& records)
{
    CBrowDataSource dialog;
    if (!dialog.LoadDataSource(descriptor, false))
        return false;
    // Rows and counts pass through a MailMergeTable because its TakeRecords yields the type the
    // caller wants.
    MailMergeTable table;
    table.m_ppRecords = std::move(dialog.m_ppRecords);
    table.m_nRecordCount = dialog.m_nRecordCount;
    table.m_nFieldCount = dialog.m_nFieldCount;
    records = table.TakeRecords();
    return true;
}

void InstallDataSourceLinks()
{
    // The lambda drops LoadDbData's result and leaves the parent null.
    DataSourceDialogLink::Install([](CLumettoDoc& doc) { LoadDbData(doc); });
    DataSourceReconnect::Install(&ReconnectDataSource);
}

namespace {
// The links are there as soon as the program's library is.
[[maybe_unused]] const bool g_bLinksInstalled = (InstallDataSourceLinks(), true);
}

} // namespace DataSourceCommands
