/*
 * Finds a category's templates in two folders, the program's and the user's, and makes the texts
 * and sizes that go with them. Both folders are worked out from the category code on each call and
 * no listing is kept here, so a list reflects the disk at that moment. Whether the two folders
 * resolve to the same place decides if the user's is listed, and named in the message, separately.
 */
#include "document/TemplateLibrary.h"

#include "document/FileHelpers.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <vector>

namespace TemplateLibrary {

const QString kTemplateExtension = QStringLiteral(".kvdt");
const QString kNoTemplateItem = QStringLiteral(" -None-");
const QString kNoTemplatesMessage =
    QStringLiteral("No supported templates are found in this folder or this folder does not exist:");

namespace {

QString CategoryFolderName(int category)
{
    return QStringLiteral("Templates/Cat") + QString::number(category);
}

// The template files of a folder by name, without regard to case, as the
// Windows file search returns them; folders are never templates.
QStringList TemplateNamesIn(const QString& folder)
{
    const QDir dir(folder);
    // An empty path has to be caught here: QDir would take it as the current directory and list
    // the files there.
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList names;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : entries)
        if (IsTemplateFileName(name))
            names.append(name);
    return names;
}

bool IsSameFolder(const QString& a, const QString& b)
{
    // Canonical paths resolve links and "..", and are empty for a path that does not exist, so two
    // missing folders never count as the same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

bool IsTemplateFileName(const QString& name)
{
    return GetFileExtension(name).toLower() == kTemplateExtension;
}

QString ProgramTemplateFolder(int category)
{
    return ProgramFolder::TemplateFolder(category);
}

QString UserTemplateFolder(int category)
{
    return ProgramFolder::ResolveIn(ProgramFolder::UserDataPath(), CategoryFolderName(category));
}

QString PrepareUserTemplateFolder(int category, QString* error)
{
    const QString folder = UserTemplateFolder(category);
    // Cleared first because a successful call may leave an old errno standing, which would then be
    // reported as the cause.
    errno = 0;
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return folder;
    const int code = errno;
    if (error) {
        // The nearest part of the path that is there says why.
        QFileInfo there(folder);
        // Climbs one parent at a time to the first part that exists; the other two conditions end
        // the climb at the top.
        while (!there.exists() && !there.isRoot() && there.absolutePath() != there.absoluteFilePath())
            there = QFileInfo(there.absolutePath());
        const QString shown = QDir::toNativeSeparators(there.absoluteFilePath());
        if (there.exists() && !there.isDir())
            *error = QStringLiteral("\"%1\" is a file where a folder is needed.").arg(shown);
        else if (there.exists() && !there.isWritable())
            *error = QStringLiteral("There is no permission to make a folder in \"%1\".").arg(shown);
        else
            *error = code != 0 ? qt_error_string(code) : QStringLiteral("The system refused to make it.");
    }
    return QString();
}

bool IsListedTemplateFolder(int category, const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    return IsSameFolder(folder, UserTemplateFolder(category)) || IsSameFolder(folder, ProgramTemplateFolder(category));
}

QList<TemplateEntry> ListTemplates(int category)
{
    QList<TemplateEntry> list;
    const QString programFolder = ProgramTemplateFolder(category);
    for (const QString& name : TemplateNamesIn(programFolder))
        list.append({name, QDir(programFolder).filePath(name)});

    const QString userFolder = UserTemplateFolder(category);
    if (IsSameFolder(programFolder, userFolder))
        return list;
    // The program's templates the user has saved over, by position.
    std::vector<bool> replaced(size_t(list.size()), false);
    // Only the shipped rows are searched, so user templates appended below never replace each
    // other.
    const qsizetype shipped = list.size();
    for (const QString& name : TemplateNamesIn(userFolder)) {
        const TemplateEntry entry{name, QDir(userFolder).filePath(name)};
        qsizetype match = -1;
        // An exact spelling wins over one that differs in case, and a row is taken at most once.
        // With A.kvdt and B.kvdt shipped, the user's b.kvdt takes row 1 and C.kvdt is appended: A,
        // b, C.
        for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (qsizetype i = 0; i < shipped && match < 0; ++i)
                if (!replaced[size_t(i)] && list[i].name.compare(name, cs) == 0)
                    match = i;
            if (match >= 0)
                break;
        }
        if (match >= 0) {
            list[match] = entry;
            replaced[size_t(match)] = true;
        } else {
            list.append(entry);
        }
    }
    return list;
}

QString NoTemplatesText(int category)
{
    QString text = kNoTemplatesMessage + QLatin1Char('\n') + QDir::toNativeSeparators(ProgramTemplateFolder(category));
    const QString userFolder = UserTemplateFolder(category);
    if (!IsSameFolder(ProgramTemplateFolder(category), userFolder))
        text += QLatin1Char('\n') + QDir::toNativeSeparators(userFolder);
    return text;
}

QString TemplateSizeText(int nWidth, int nHeight)
{
    return QStringLiteral("Template's Size is: ")
        + QString::asprintf("%1.1f%s%1.1f", double(nWidth) / 100.0, " X ", double(nHeight) / 100.0)
        + QStringLiteral(" ") + QStringLiteral("Inch");
}

int ShownTenths(int nHundredths)
{
    // Goes through the printed text so that both round alike: 1096 and 1104 both print as 11.0 and
    // give 110.
    return int(std::lround(QString::asprintf("%1.1f", double(nHundredths) / 100.0).toDouble() * 10.0));
}

QSize PreviewDisplaySize(int nWidth, int nHeight, QSize client)
{
    int w = nWidth;
    int h = nHeight;
    // A page of 850 x 1100 in a 400 x 400 client takes five steps to 278 x 360. Cutting the
    // fraction turns 1 into 0, so the loop ends for any client.
    while ((w + 10 > client.width() || h + 10 > client.height()) && (w > 0 || h > 0)) {
        w = int(double(w) * 0.8);
        h = int(double(h) * 0.8);
    }
    return QSize(w, h);
}

} // namespace TemplateLibrary
