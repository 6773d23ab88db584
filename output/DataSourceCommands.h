#pragma once
// The design view's data-source commands, for a document: File > Database
// Settings (also Insert > Text From Database and the Text page's
// "Add/Update Data Source" button), the question File > View Database Data
// asks first, and the reloading of a stored source when a publication is
// read. The design view calls these from its commands; the document's two
// links (running the dialog, reconnecting a stored source) are installed
// when the program's library loads.

#include <QString>

class CLumettoDoc;
class QWidget;
struct DataSourceRecords;

namespace DataSourceCommands {

// Texts of the commands.
extern const QString kDatabaseTextsResetMessage;
extern const QString kDatabaseSetUpMessage;
extern const QString kLoadDbDataErrorMessage;
extern const QString kDataSourceNeededMessage;
extern const QString kConfirmChangeMessage;
// The text a database text shows once its column is forgotten.
extern const QString kTextFromDbPlaceholder;

// Runs the data-source dialog on the document's descriptor. On OK the
// document takes over the dialog's table and descriptor, every database
// text (all pages) forgets its column and shows "<<TextFromDB>>", the
// selection is emptied when any was reset, the user is told what comes next,
// the document is marked modified and its views repaint. Cancel changes
// nothing. True on OK.
bool LoadDbData(CLumettoDoc& doc, QWidget* parent = nullptr);

// The start of File > View Database Data: without a data source, asks
// whether to set one now; No gives false (the command ends), Yes runs
// LoadDbData. True when the data entry dialog is to be run next, whatever
// the data-source dialog ended with.
bool OfferDataSourceBeforeViewing(CLumettoDoc& doc, QWidget* parent = nullptr);

// The Text page's "Add/Update Data Source": when the document has database
// texts and a data source, asks first (No ends it and gives false); then
// LoadDbData, whose result is returned.
bool ConfirmDatabaseChange(CLumettoDoc& doc, QWidget* parent = nullptr);

// True when any element of any page is a database text.
bool HasDatabaseTexts(const CLumettoDoc& doc);

// Reloads a stored descriptor through a data-source dialog that is never
// shown. False (records untouched) when it cannot be loaded.
bool ReconnectDataSource(const QString& descriptor, DataSourceRecords& records);

// Installs LoadDbData as the document's data-source dialog runner and
// ReconnectDataSource as its reconnector. Done once when the library loads;
// tests that replace either put these back with it.
void InstallDataSourceLinks();

} // namespace DataSourceCommands
