#pragma once
// What of a data source's connection a publication may store: the
// connection (or a whole Access or Excel descriptor) with the value of every
// password field emptied and the key kept. A password that is not quoted may
// hold anything, ";" included, so it runs to the end of the connection.

#include <QString>

QString ConnectionWithoutPassword(const QString& connection);
