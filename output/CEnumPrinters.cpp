#include "output/CEnumPrinters.h"

#include <QPrinterInfo>

void CEnumPrinters::Refresh()
{
    m_names = QPrinterInfo::availablePrinterNames();
    m_bLoaded = true;
}

const QStringList& CEnumPrinters::GetPrinterNames()
{
    if (!m_bLoaded)
        Refresh();
    return m_names;
}

QString CEnumPrinters::GetDefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}
