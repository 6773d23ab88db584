#pragma once
// The list of installed printers.

#include <QStringList>

class CEnumPrinters {
public:
    CEnumPrinters() = default;
    // Reads the installed printers again.
    void Refresh();
    // Printer names, filled on first use.
    const QStringList& GetPrinterNames();
    int GetPrinterCount() { return int(GetPrinterNames().size()); }
    QString GetDefaultPrinterName() const;

private:
    QStringList m_names;
    bool m_bLoaded = false;
};
