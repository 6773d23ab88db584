#include "output/CEnumPrinters.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

CEnumPrinters::~CEnumPrinters() = default;

void CEnumPrinters::ReadPrinters()
{
    m_nCount = 0;
    m_names.clear();
    m_locations.clear();
    m_shares.clear();
    m_ports.clear();
    m_bLoaded = true;
    // The printing system tells neither share names nor ports: those
    // entries stay empty.
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo& info : printers)
        AddPrinter(info.printerName(), info.location(), QString(), QString());
}

void CEnumPrinters::AddPrinter(const QString& name, const QString& location, const QString& share,
                               const QString& port)
{
    m_bLoaded = true;
    m_names.append(name);
    m_locations.append(location);
    m_shares.append(share);
    m_ports.append(port);
    ++m_nCount;
}

void CEnumPrinters::EnsureRead()
{
    if (!m_bLoaded)
        ReadPrinters();
}

const QStringList& CEnumPrinters::GetPrinterNames()
{
    EnsureRead();
    return m_names;
}

QString CEnumPrinters::GetDefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

QString CEnumPrinters::Entry(const QStringList& list, int i)
{
    if (list.isEmpty() || i >= list.size())
        return QStringLiteral("Error");
    return list.at(i <= 0 ? 0 : i);
}

QString CEnumPrinters::GetPrinterName(int i)
{
    EnsureRead();
    return Entry(m_names, i);
}

QString CEnumPrinters::GetPrinterPort(int i)
{
    EnsureRead();
    return Entry(m_ports, i);
}

QString CEnumPrinters::GetPrinterLocation(int i)
{
    EnsureRead();
    return Entry(m_locations, i);
}

QString CEnumPrinters::GetPrinterShare(int i)
{
    EnsureRead();
    return Entry(m_shares, i);
}

bool CEnumPrinters::SetNewPrinter(QPrinter& settings, int i)
{
    return MakePrinterHandles(settings, GetPrinterName(i), QStringLiteral("winspool"), GetPrinterPort(i));
}

bool CEnumPrinters::MakePrinterHandles(QPrinter& settings, const QString& device, const QString& driver,
                                       const QString& port)
{
    Q_UNUSED(driver);
    Q_UNUSED(port);
    // 1. Open the printer by its name.
    const QPrinterInfo info = QPrinterInfo::printerInfo(device);
    if (device.isEmpty() || info.isNull())
        return false;

    // 2, 3. Its own current settings: its default paper, portrait.
    const QString oldName = settings.printerName();
    const QPageLayout oldLayout = settings.pageLayout();
    settings.setPrinterName(device);
    if (settings.printerName() != device) {
        // The printing system refused it: keep what was there.
        settings.setPrinterName(oldName);
        settings.setPageLayout(oldLayout);
        return false;
    }
    QPageSize paper = info.defaultPageSize();
    if (!paper.isValid())
        paper = settings.pageLayout().pageSize();
    if (paper.isValid())
        settings.setPageSize(paper);
    settings.setPageOrientation(QPageLayout::Portrait);
    return true;
}
