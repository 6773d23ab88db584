/*
 * Finds the program's data files below one base folder, which is the executable's own unless
 * SetPath has stored another. TemplateFolder goes through Resolve, and Resolve through ResolveIn,
 * which walks the path one component at a time against the disk. The user's data folder is found
 * separately and ignores the override.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramFolder {
namespace {
QString& Override()
{
    static QString path;
    return path;
}
}

QString Path()
{
    if (!Override().isEmpty())
        return Override();
    return QCoreApplication::applicationDirPath();
}

void SetPath(const QString& folder)
{
    QString f = folder;
    // "/data//" becomes "/data", while a lone "/" is kept.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    Override() = f;
}

QString ResolveIn(const QString& folder, const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString current = folder;
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString exact = current + QLatin1Char('/') + part;
        // An exact match wins over one that differs in case, and saves listing the folder. Below a
        // missing component the listings are empty, so the remaining parts stay as given.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Windows names are not case-sensitive: find the entry that matches
        // without regard to case.
        QString found;
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        current += QLatin1Char('/') + (found.isEmpty() ? part : found);
    }
    return current;
}

QString Resolve(const QString& relative)
{
    return ResolveIn(Path(), relative);
}

QString TemplateFolder(int category)
{
    return Resolve(QStringLiteral("Templates/Cat") + QString::number(category));
}

QString UserDataPath()
{
    QString p = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/.local/share/Quendry/Pressmoor");
    return p;
}
}
