// The names sheets and tables are listed under when a file names several
// alike: numbered after the rule stored publications rely on, however the
// names differ in letter case, and never a cause to refuse a workbook whose
// names are within the bounds of a table list.

#include "HostileWorkbooks.h"
#include "TestSupport.h"

#include "output/DataSourceBackend.h"
#include "output/ExcelWorkbook.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The rule, name by name: the first table listed under a name keeps it; a
// later one gets " (2)" after it, or the first number from there that gives
// a name no table has, as the file writes it or as listed so far, in any
// letter case.
QStringList NumberedByTheRule(const QStringList& names)
{
    QStringList written;
    for (const QString& name : names)
        written.append(DataSourceBackend::ListedTableName(name));
    QStringList listed;
    const auto taken = [&](const QString& candidate) {
        const QString folded = candidate.toCaseFolded();
        const auto same = [&](const QString& other) { return other.toCaseFolded() == folded; };
        return std::any_of(written.begin(), written.end(), same) || std::any_of(listed.begin(), listed.end(), same);
    };
    for (const QString& name : std::as_const(written)) {
        if (!listed.contains(name)) {
            listed.append(name);
            continue;
        }
        int number = 2;
        while (taken(name + QStringLiteral(" (%1)").arg(number)))
            ++number;
        listed.append(name + QStringLiteral(" (%1)").arg(number));
    }
    return listed;
}

} // namespace

// Names made of pieces that collide in every way the numbering meets: as
// written, in letter case (the Kelvin sign folds to "k"), with numbers the
// file already wrote, or with what is listed as U+FFFD.
TEST(SheetNames, NamesAlikeAreNumberedAfterTheRule)
{
    const QStringList pieces = {QStringLiteral("a"),       QStringLiteral("A"),    QStringLiteral("k"),
                                QStringLiteral("\u212a"),  QStringLiteral(" (2)"), QStringLiteral(" (3)"),
                                QStringLiteral(" (02)"),   QString(QChar(0)),      QString(QChar::ReplacementCharacter),
                                QStringLiteral("\u00df")};
    QRandomGenerator random(20261218);
    for (int round = 0; round < 3000; ++round) {
        QStringList names;
        const int count = random.bounded(1, 24);
        for (int i = 0; i < count; ++i) {
            QString name;
            for (int p = random.bounded(1, 4); p > 0; --p)
                name += pieces[random.bounded(int(pieces.size()))];
            names.append(name);
        }
        ASSERT_EQ(DataSourceBackend::ListedTableNames(names), NumberedByTheRule(names)) << names.join(u'|').toStdString();
    }
}

// Sheets whose names differ only in letter case, each written twice: each
// second one takes the number after those the variants before it took,
// listed as quickly as names of their own are (bench_hostile_workbooks).
TEST(SheetNames, LetterCaseVariantsEachWrittenTwiceAreNumbered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("variants.xlsx"));
    ASSERT_TRUE(HostileWorkbooks::Write(path, HostileWorkbooks::NamedAlike().first().parts));
    QString error;
    const std::unique_ptr<DataSourceBackend> backend = OpenDatabaseFile(path, error);
    ASSERT_TRUE(backend) << error.toStdString();
    QStringList expected = {QStringLiteral("Data")};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < HostileWorkbooks::kLetterCaseVariants; ++i) {
            const QString name = QString::fromLatin1(HostileWorkbooks::LetterCaseVariant(i));
            expected.append(round == 0 ? name : name + QStringLiteral(" (%1)").arg(i + 2));
        }
    }
    QStringList listed;
    for (const DataSourceBackend::TableEntry& entry : backend->Tables())
        listed.append(entry.name);
    EXPECT_EQ(listed, expected);
    DataTable table;
    EXPECT_TRUE(backend->ReadTable(expected.last(), table, error)) << error.toStdString();
    EXPECT_EQ(table.rows.size(), 2);
}

// The names an Excel 2007 workbook writes are held to the bounds of a table
// list (1,024 characters each, 1,048,576 together), the numbers after them
// counting in neither: two sheets of the longest name, or as many as the
// bound on the names together takes, are listed and read; past the bound
// the workbook is refused, with a message that names it.
TEST(SheetNames, NumbersAfterNamesAlikeRefuseNoWorkbookWithinTheBounds)
{
    QTemporaryDir dir;
    const QByteArray longest(DataSourceBackend::kMaxTableNameLength, 'x');
    // With "Data" first, the most sheets of the longest name the bound takes.
    const qsizetype most = (DataSourceBackend::kMaxTableListLength - 4) / longest.size();
    const struct {
        const char* what;
        qsizetype count;  // sheets of the longest name after "Data"
        bool read;
    } cases[] = {
        {"two sheets of the longest name", 2, true},
        {"the names together at their bound", most, true},
        {"one sheet more", most + 1, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("longest%1.xlsx").arg(++n));
        ASSERT_TRUE(HostileWorkbooks::Write(path, HostileWorkbooks::WithSheetsNamed(c.count, [&](qint64) { return longest; })));
        QString error;
        const std::unique_ptr<DataSourceBackend> backend = OpenDatabaseFile(path, error);
        if (!c.read) {
            EXPECT_FALSE(backend);
            EXPECT_EQ(error, QStringLiteral("The workbook '%1' is too large to be used as a data source.").arg(path));
            continue;
        }
        ASSERT_TRUE(backend) << error.toStdString();
        const QList<DataSourceBackend::TableEntry> tables = backend->Tables();
        ASSERT_EQ(tables.size(), c.count + 1);
        EXPECT_EQ(tables[1].name, QString::fromLatin1(longest));
        EXPECT_EQ(tables.last().name, QString::fromLatin1(longest) + QStringLiteral(" (%1)").arg(c.count));
        DataTable table;
        EXPECT_TRUE(backend->ReadTable(tables.last().name, table, error)) << error.toStdString();
        EXPECT_EQ(table.rows.size(), 2);
    }
}
