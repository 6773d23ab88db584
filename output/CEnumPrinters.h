#pragma once
// The list of installed printers: name, location, share name and port of
// each, in four parallel lists (entry i of each belongs to printer i), and
// what the printing system said of each queue when the list was read. The
// application holds one list for its lifetime; it is read on first use and
// again whenever the print options open, so that queues added or gone since
// show as they are.
//
// The list also makes a printer the one that a set of printer settings
// prints to (SetNewPrinter, MakePrinterHandles): the application's default
// printer settings are a QPrinter.

#include "output/PrintQueue.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

class CEnumPrinters {
public:
    CEnumPrinters() = default;
    virtual ~CEnumPrinters();

    // Empties the lists and asks the printing system for its printers.
    void ReadPrinters();
    // Reads the installed printers again.
    void Refresh() { ReadPrinters(); }
    // Appends one printer to the four lists; the reader calls it for each
    // printer it finds. A printer added this way is described as found,
    // idle and taking jobs.
    void AddPrinter(const QString& name, const QString& location, const QString& share, const QString& port);

    // Printer names, read on first use.
    const QStringList& GetPrinterNames();
    int GetPrinterCount() { return int(GetPrinterNames().size()); }
    QString GetDefaultPrinterName() const;

    // Entry i of the names or ports: an index of 0 or less gives the first
    // entry; an index past the end, or an empty list, gives "Error".
    QString GetPrinterName(int i);
    QString GetPrinterPort(int i);
    QString GetPrinterLocation(int i);
    QString GetPrinterShare(int i);
    // Printer i as the printing system described it when the list was read;
    // a queue not found for an index outside the list.
    PrintQueueInfo GetPrinterQueue(int i);

    // Makes printer i the printer of the settings; false (settings kept)
    // when there is no such printer.
    bool SetNewPrinter(QPrinter& settings, int i);
    // Points the settings at the printer named device with that printer's
    // own defaults (its default paper, portrait). False, with the settings
    // as they were, when the printing system does not know the printer. The driver and port
    // are kept for the callers' sake; the printing system finds a printer
    // by its name alone.
    static bool MakePrinterHandles(QPrinter& settings, const QString& device, const QString& driver,
                                   const QString& port);

private:
    void EnsureRead();
    static QString Entry(const QStringList& list, int i);

    int m_nCount = 0;
    QStringList m_names;
    QStringList m_locations;
    QStringList m_shares;
    QStringList m_ports;
    QList<PrintQueueInfo> m_queues;
    bool m_bLoaded = false;
};
