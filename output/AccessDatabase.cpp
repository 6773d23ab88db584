/*
 * Lists the tables of an Access file and reads them as text through mdbtools. Open reads the
 * catalog once and fills m_names, m_catalogIndexes and m_tables, which run in parallel. ReadTable
 * finds a name's position in the first and uses the second to get back to the catalog entry. The
 * mdbtools handle therefore has to stay open as long as the object lives.
 */
#include "output/AccessDatabase.h"

#include <QFile>
#include <QStringList>

#include <mdbtools.h>

#include <vector>

// Closes the database together with its owner, which also covers the early returns of Open. The
// pointer is still null when mdb_open has failed.
struct AccessDatabase::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

// Defined here because the header only declares Handle, and deleting it through unique_ptr needs
// the complete type.
AccessDatabase::~AccessDatabase() = default;

std::unique_ptr<AccessDatabase> AccessDatabase::Open(const QString& path, QString& error)
{
    std::unique_ptr<AccessDatabase> db(new AccessDatabase);
    db->m_strPath = path;
    db->m_handle = std::make_unique<Handle>();
    const QByteArray name = QFile::encodeName(path);
    db->m_handle->mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    if (!db->m_handle->mdb) {
        error = QStringLiteral("The file '%1' is not an Access database that can be read, or it is damaged.")
                    .arg(path);
        return nullptr;
    }
    MdbHandle* mdb = db->m_handle->mdb;
    // ReadTable relies on this format: a date is 19 characters long, and "2024-01-05 00:00:00"
    // loses its last 9 to become "2024-01-05".
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_words(mdb);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        error = QStringLiteral("The tables of the database '%1' could not be read: the list of them is damaged.")
                    .arg(path);
        return nullptr;
    }
    QStringList types;
    // Skipped entries make list positions differ from catalog positions: if entries 0 and 2 are
    // tables, position 1 in m_names stands for catalog index 2.
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (!entry || entry->object_type != MDB_TABLE)
            continue;
        db->m_names.append(QString::fromUtf8(entry->object_name));
        types.append(mdb_is_system_table(entry) ? QStringLiteral("SYSTEM TABLE") : QStringLiteral("TABLE"));
        db->m_catalogIndexes.append(i);
    }
    // Tables mdbtools names alike are each listed under a name of their own.
    db->m_names = ListedTableNames(db->m_names);
    for (qsizetype i = 0; i < db->m_names.size(); ++i)
        db->m_tables.append({db->m_names[i], types[i]});
    return db;
}

QList<DataSourceBackend::TableEntry> AccessDatabase::Tables() const
{
    return m_tables;
}

bool AccessDatabase::ReadTable(const QString& name, DataTable& table, QString& error)
{
    // Emptied first, so a failed lookup does not leave the caller with rows of an earlier table.
    table = DataTable();
    MdbHandle* mdb = m_handle->mdb;
    const int index = FindTableName(m_names, name);
    if (index < 0) {
        error = TableNotFoundMessage(index, name, QStringLiteral("table"), QStringLiteral("database"));
        return false;
    }
    auto* found = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, m_catalogIndexes[index]));
    MdbTableDef* def = mdb_read_table(found);
    if (!def) {
        error = QStringLiteral("The table '%1' could not be read.").arg(name);
        return false;
    }
    // Frees the definition on each return below, including the refusal of a table that is too
    // large.
    struct TableDefGuard {
        MdbTableDef* def;
        ~TableDefGuard() { mdb_free_tabledef(def); }
    } guard{def};
    if (!mdb_read_columns(def) || !def->columns) {
        error = QStringLiteral("The columns of the table '%1' could not be read.").arg(name);
        return false;
    }
    const unsigned int columns = def->num_cols;
    const size_t bindSize = mdb->bind_size ? mdb->bind_size : MDB_BIND_SIZE;
    // The extra byte leaves room for a closing NUL after a value that fills the whole bind size.
    std::vector<std::vector<char>> buffers(columns, std::vector<char>(bindSize + 1, 0));
    std::vector<int> lengths(columns, 0);
    std::vector<bool> binary(columns, false);
    std::vector<bool> dates(columns, false);
    for (unsigned int c = 0; c < columns; ++c) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
        table.columns.append(column ? QString::fromUtf8(column->name) : QString());
        // Pictures and other objects have no text to merge.
        binary[c] = column && (column->col_type == MDB_OLE || column->col_type == MDB_BINARY);
        dates[c] = column && column->col_type == MDB_DATETIME;
        // mdbtools counts columns from 1 and keeps these two addresses, so buffers and lengths
        // must not be resized until the last row is fetched.
        mdb_bind_column(def, int(c) + 1, buffers[c].data(), &lengths[c]);
    }
    mdb_rewind_table(def);
    qsizetype cells = 0;
    while (mdb_fetch_row(def)) {
        // Counted before the row is stored. With 10 columns the third row brings the total to 30;
        // a table that passes the limit is refused whole, not cut short.
        cells += columns;
        if (cells > kMaxCellCount) {
            table = DataTable();
            error = QStringLiteral("The table '%1' is too large to be used as a data source.").arg(name);
            return false;
        }
        QStringList row;
        row.reserve(columns);
        for (unsigned int c = 0; c < columns; ++c) {
            // The buffer is not looked at here, so text left in it by an earlier row cannot turn
            // up in an empty cell.
            if (binary[c] || lengths[c] <= 0) {
                row.append(QString());
                continue;
            }
            std::vector<char>& buffer = buffers[c];
            buffer[bindSize] = '\0';
            QString value = QString::fromUtf8(buffer.data());
            // Dates without a time of day show the date alone.
            if (dates[c] && value.size() == 19 && value.endsWith(QLatin1String(" 00:00:00")))
                value.chop(9);
            row.append(value);
        }
        table.rows.append(row);
    }
    return true;
}
