// Workbooks of a few hundred kilobytes shaped to cost far more than they
// hold (entities, crowds of attributes or namespaces, huge values, parts
// that inflate to hundreds of megabytes) are refused at once, in little
// memory, with the workbook's message; ordinary workbooks whose parts are
// as repetitive or as large as real ones get still read. The processor time
// each takes is measured by bench/bench_hostile_workbooks.

#include "HostileWorkbooks.h"
#include "TestSupport.h"

#include "output/CADODatabase.h"
#include "output/DataSourceDescriptor.h"
#include "output/ExcelWorkbook.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opens the workbook as a data source and reads its sheet "Data" whole, as
// the data-source dialog does: the rows read, or the message shown.
bool ReadData(const QString& path, qsizetype& rows, QString& why)
{
    CADODatabase db;
    if (!db.Open(ExcelConnectionString(path, QStringLiteral("Excel 2007")))) {
        why = db.GetLastErrorString();
        return false;
    }
    CADORecordset rs(&db);
    if (!rs.Open(QStringLiteral("SELECT * FROM [Data]"), CADORecordset::openQuery)) {
        why = rs.GetLastErrorString();
        return false;
    }
    rows = 0;
    for (; !rs.IsEof(); rs.MoveNext())
        ++rows;
    return true;
}

TEST(HostileWorkbooks, SmallWorkbooksThatCostMoreThanTheyHoldAreRefusedInLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#else
    QTemporaryDir dir;
    int n = 0;
    for (const HostileWorkbooks::Shape& shape : HostileWorkbooks::Hostile()) {
        SCOPED_TRACE(shape.what);
        const QString path = dir.filePath(QStringLiteral("hostile%1.xlsx").arg(++n));
        ASSERT_TRUE(HostileWorkbooks::Write(path, shape.parts));
        EXPECT_LT(QFileInfo(path).size(), 1024 * 1024);
        qsizetype rows = 0;
        QString error;
        const bool read = ReadUnderAddressSpaceLimit([&](QString& why) { return ReadData(path, rows, why); }, error);
        EXPECT_FALSE(read);
        const bool declaresEntities = QByteArray(shape.what).contains("entity");
        if (declaresEntities)
            EXPECT_TRUE(error.startsWith(QStringLiteral("The workbook '%1' is damaged: ").arg(path))) << error.toStdString();
        else
            EXPECT_EQ(error, QStringLiteral("The workbook '%1' is too large to be used as a data source.").arg(path));
    }
#endif
}

// Every part that holds a document type refuses the workbook, also those
// whose content the data source does not need, so no entity is declared.
TEST(HostileWorkbooks, APartThatDeclaresADocumentTypeIsDamaged)
{
    QTemporaryDir dir;
    const QByteArray doctype = "<!DOCTYPE x>";
    int n = 0;
    for (const HostileWorkbooks::Part& part : HostileWorkbooks::Ordinary()) {
        SCOPED_TRACE(part.name.toStdString());
        HostileWorkbooks::Parts parts = HostileWorkbooks::Ordinary();
        HostileWorkbooks::Part& changed = HostileWorkbooks::Find(parts, part.name);
        const qsizetype root = changed.head.indexOf("?>") + 2;
        changed.head.insert(root, doctype);
        const QString path = dir.filePath(QStringLiteral("doctype%1.xlsx").arg(++n));
        ASSERT_TRUE(HostileWorkbooks::Write(path, parts));
        qsizetype rows = 0;
        QString error;
        EXPECT_FALSE(ReadData(path, rows, error));
        EXPECT_EQ(error, QStringLiteral("The workbook '%1' is damaged: The part declares a document type, which no workbook part does.")
                             .arg(path));
    }
    // Without it, the same workbook reads.
    const QString path = dir.filePath(QStringLiteral("ordinary.xlsx"));
    ASSERT_TRUE(HostileWorkbooks::Write(path, HostileWorkbooks::Ordinary()));
    qsizetype rows = 0;
    QString error;
    ASSERT_TRUE(ReadData(path, rows, error)) << error.toStdString();
    EXPECT_EQ(rows, 2);
}

// A number format is looked at once, however many cell formats use it: a
// long one used by every cell format took as long as their product.
TEST(HostileWorkbooks, ALongNumberFormatIsReadOnceForAllItsCellFormats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("format.xlsx"));
    ASSERT_TRUE(HostileWorkbooks::Write(path, HostileWorkbooks::LongFormatForEveryCellFormat(8 << 20)));
    EXPECT_LT(QFileInfo(path).size(), 256 * 1024);
    qsizetype rows = 0;
    QString error;
    ASSERT_TRUE(ReadData(path, rows, error)) << error.toStdString();
    EXPECT_EQ(rows, 2);
}

// Writes each workbook and reads its sheet "Data" whole: the records of
// each, one after the other, as expected.
void ExpectRecords(const QList<HostileWorkbooks::Shape>& shapes, const QList<qsizetype>& expected)
{
    QTemporaryDir dir;
    ASSERT_EQ(shapes.size(), expected.size());
    for (qsizetype n = 0; n < shapes.size(); ++n) {
        SCOPED_TRACE(shapes[n].what);
        const QString path = dir.filePath(QStringLiteral("workbook%1.xlsx").arg(n + 1));
        ASSERT_TRUE(HostileWorkbooks::Write(path, shapes[n].parts));
        qsizetype rows = 0;
        QString error;
        EXPECT_TRUE(ReadData(path, rows, error)) << error.toStdString();
        EXPECT_EQ(rows, expected[n]);
    }
}

TEST(HostileWorkbooks, OrdinaryWorkbooksWithRepetitiveOrLargePartsRead)
{
    ExpectRecords(HostileWorkbooks::Repetitive(), {2, 2, 199999});
}

// Lists as long as a data source takes, on sheets whose bordered area holds
// four to eight times as many empty formatted cells as values: they were
// refused as too large for the elements they hold.
TEST(HostileWorkbooks, ListsOnBorderedSheetsRead)
{
    ExpectRecords(HostileWorkbooks::Bordered(), {100000, 200000});
}

} // namespace
