#pragma once
// Where templates live and how the new-publication dialog finds and shows
// them: one folder per publication category, "Templates/Cat" + the category
// code, in the program folder (the templates the program ships, read only)
// and in the user's data folder (the templates the user saves). Nothing here
// needs a window.

#include <QList>
#include <QSize>
#include <QString>

namespace TemplateLibrary {

// The file extension of a template, ".kvdt".
extern const QString kTemplateExtension;
// First item of the template list: start without a template.
extern const QString kNoTemplateItem;
// Shown, followed by the folders searched, when a category has no template.
extern const QString kNoTemplatesMessage;

// True when the file name ends in ".kvdt" in any case (from its last dot; a
// dot as the first character does not count).
bool IsTemplateFileName(const QString& name);

// The category's folder below the program folder, and below the user's data
// folder. Folder names are found without regard to case; a folder that does
// not exist is named as it would be made.
QString ProgramTemplateFolder(int category);
QString UserTemplateFolder(int category);
// The user's folder of the category, made when it is missing: where Save As
// Template saves. Empty when it cannot be made, with the reason (a file in
// the way, no permission) in error.
QString PrepareUserTemplateFolder(int category, QString* error = nullptr);
// True when the file's folder is one the new-publication dialog lists the
// category's templates from: the user's folder or the program's.
bool IsListedTemplateFolder(int category, const QString& filePath);

// One template of a category: the name the list shows and its full path.
struct TemplateEntry {
    QString name;
    QString path;
    bool operator==(const TemplateEntry&) const = default;
};

// The templates of a category: the program folder's, then the user's, each
// folder in name order without regard to case. A template the user saved
// under the name of one the program ships takes that one's place, as saving
// over it would.
QList<TemplateEntry> ListTemplates(int category);

// The message for a category without templates: the text above, then the
// folders searched, one a line.
QString NoTemplatesText(int category);

// "Template's Size is: 8.5 X 11.0 Inch" for a page in hundredths of an inch.
QString TemplateSizeText(int nWidth, int nHeight);
// A page side in tenths of an inch, rounded as the size text shows it: the
// precision at which a template's size is compared with the page chosen.
int ShownTenths(int nHundredths);

// The size the preview is shown at: the page size (one pixel per hundredth
// of an inch), multiplied by 0.8 with the fraction cut off until it fits the
// frame's client area with 10 pixels to spare. Stops at 0 x 0 for a frame
// too small for anything.
QSize PreviewDisplaySize(int nWidth, int nHeight, QSize client);

} // namespace TemplateLibrary
