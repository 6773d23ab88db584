// The design view's data-source commands: File > Database Settings and
// File > View Database Data.

#include "app/CLumettoView.h"

#include "document/CLumettoDoc.h"
#include "output/CDataEntryDlg.h"
#include "output/DataSourceCommands.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"

// Ties two menu commands to handlers that hand the view's document, with the view itself, to
// DataSourceCommands; without a document they do nothing.
void CLumettoView::RegisterDataSourceCommands()
{
    OnCommand(Cmd::ID_FILE_DATABASE_SETTINGS, this, &CLumettoView::OnFileDatabaseSettings);
    OnCommand(Cmd::ID_FILE_VIEW_DATABASE_DATA, this, &CLumettoView::OnFileViewDatabaseData);
}

void CLumettoView::OnFileDatabaseSettings()
{
    if (CLumettoDoc* pDoc = GetDocument())
        DataSourceCommands::LoadDbData(*pDoc, this);
}

void CLumettoView::OnFileViewDatabaseData()
{
    CLumettoDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    // The offer comes first: when it returns false, the command ends and the data entry dialog
    // never opens.
    if (DataSourceCommands::OfferDataSourceBeforeViewing(*pDoc, this))
        RunDataEntryDialog(*pDoc, this);
}

bool CLumettoView::ConfirmDatabaseChange()
{
    CLumettoDoc* pDoc = GetDocument();
    // Without a document the answer is false, and the && keeps the null pointer from being
    // dereferenced.
    return pDoc && DataSourceCommands::ConfirmDatabaseChange(*pDoc, this);
}
