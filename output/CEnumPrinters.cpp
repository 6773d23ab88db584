/*
 * Keeps the installed printers as parallel lists filled from the printing system, and points a
 * QPrinter at one of them. Lookups by index go through EnsureRead, so the first one triggers the
 * reading and later ones are answered from the lists until ReadPrinters runs again. One index
 * serves all the lists, so an entry has to be added to each of them together.
 */
#include "output/CEnumPrinters.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

CEnumPrinters::~CEnumPrinters() = default;

void CEnumPrinters::ReadPrinters()
{
    m_nCount = 0;
    m_names.clear();
    m_locations.clear();
    m_shares.clear();
    m_ports.clear();
    m_queues.clear();
    // Set before the loop, so that a system without printers counts as read too and is not asked
    // again at each lookup.
    m_bLoaded = true;
    // The printing system tells neither share names nor ports: those
    // entries stay empty.
    for (const PrintQueueInfo& queue : ThePrintSystem().Queues()) {
        AddPrinter(queue.name, queue.location, QString(), QString());
        // AddPrinter has just appended a description of its own making; the one from the printing
        // system replaces it at the same index.
        m_queues.last() = queue;
    }
}

void CEnumPrinters::AddPrinter(const QString& name, const QString& location, const QString& share,
                               const QString& port)
{
    m_bLoaded = true;
    m_names.append(name);
    m_locations.append(location);
    m_shares.append(share);
    m_ports.append(port);
    PrintQueueInfo queue;
    queue.name = name;
    queue.location = location;
    queue.bFound = true;
    m_queues.append(queue);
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
    return ThePrintSystem().DefaultQueueName();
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

PrintQueueInfo CEnumPrinters::GetPrinterQueue(int i)
{
    EnsureRead();
    // Entry would answer a negative index with the first printer, so the range is tested here
    // first.
    if (i < 0 || i >= m_queues.size()) {
        PrintQueueInfo none;
        none.name = GetPrinterName(i);
        return none;
    }
    return m_queues.at(i);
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
    PrintSystem& system = ThePrintSystem();
    if (device.isEmpty())
        return false;
    // The queue is described before the settings are touched, so an unknown name leaves them as
    // they were.
    const PrintQueueInfo queue = system.Describe(device);
    if (!queue.bFound)
        return false;

    // 2, 3. Its own current settings: its default paper, portrait.
    const QPageLayout oldLayout = settings.pageLayout();
    if (!system.UseQueue(settings, device)) {
        // The printing system refused it: keep what was there.
        settings.setPageLayout(oldLayout);
        return false;
    }
    settings.setPageOrientation(QPageLayout::Portrait);
    PrintQueue::TakeDefaultPaper(settings, queue);
    return true;
}
