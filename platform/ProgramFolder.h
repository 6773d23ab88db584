#pragma once
// The program folder: the folder of the running executable, holding the data
// the program ships ("Graphics", "Backgrounds", "Samples", "Templates/Cat<N>",
// "LDB", "tips.dat", "Help/index.html").

#include <QString>

namespace ProgramFolder {
// The program folder, without a trailing "/".
QString Path();
// Overrides the program folder (tests); an empty path restores the default.
void SetPath(const QString& folder);
// program folder + "/" + relative; "\\" in relative is taken as "/". Each
// component is looked up without regard to case, so "BackGrounds" finds
// "Backgrounds"; a component that does not exist is kept as given.
QString Resolve(const QString& relative);
// Resolves a path below any folder in the same case-insensitive way.
QString ResolveIn(const QString& folder, const QString& relative);
// The folder of a category's templates: "Templates/Cat" + code.
QString TemplateFolder(int category);
// The user's writable data folder (saved templates, the user word list).
QString UserDataPath();
}
