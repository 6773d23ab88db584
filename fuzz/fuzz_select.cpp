// Fuzz target for the SELECT parser and its evaluation: any text as the
// query of a data source (typed, or stored in a publication). The parser
// refuses or takes it within its limits of length and nesting; a query it
// takes runs over a small table without harm.

#include "FuzzSupport.h"

#include "output/SelectQuery.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    SelectQuery query;
    QString error;
    if (!query.Parse(text, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (text.size() > SelectQuery::kMaxQueryLength)
        std::abort();
    static const DataTable table = [] {
        DataTable t;
        t.columns = {QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Age"), QStringLiteral("F4")};
        t.rows = {{QStringLiteral("Ann"), QStringLiteral("Boston"), QStringLiteral("34"), QString()},
                  {QStringLiteral("bo"), QStringLiteral("austin"), QStringLiteral("9.5"), QStringLiteral("x")},
                  {QStringLiteral("Zo\u00eb"), QString(), QStringLiteral("-1e3"), QStringLiteral("[a]")},
                  {QString(), QStringLiteral("Boston"), QStringLiteral("abc"), QStringLiteral("%_*")}};
        return t;
    }();
    DataTable result;
    if (query.Run(table, result, error)) {
        for (const QStringList& row : result.rows) {
            if (row.size() != result.columns.size())
                std::abort();
        }
    }
    return 0;
}
