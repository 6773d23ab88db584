/*
 * Describes print queues by joining what Qt reports with two facts asked from libcups, and words
 * the result for the user. PrintSystem fills a PrintQueueInfo through Described; the PrintQueue
 * functions turn it into a short state, a note or a reason not to start a job. When libcups cannot
 * be used, queues are described from Qt's data alone. Callers reach the system through
 * ThePrintSystem, whose object SetPrintSystem can replace.
 */
#include "output/PrintQueue.h"

#include <QHash>
#include <QLibrary>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// libcups, loaded when first needed. Qt's printing already runs on it; the
// program asks it directly only what Qt keeps to itself. The two structures
// are those of the library's interface, unchanged since its first versions,
// declared here so that building needs no CUPS headers.
struct CupsOption {
    char* name;
    char* value;
};
// The library itself fills these structures, so the order and types of the fields must stay as
// they are; a change would make reads land on the wrong bytes.
struct CupsDest {
    char* name;
    char* instance;
    int isDefault;
    int optionCount;
    CupsOption* options;
};

// IPP status codes from here on are errors.
constexpr int kIppFirstError = 0x0400;
// IPP printer states.
constexpr int kIppPrinterProcessing = 4;
constexpr int kIppPrinterStopped = 5;

// Holds the library and the functions found in it. m_bLoaded is true only when all six were found,
// and the public queries check it before calling through a pointer, so a partly resolved library
// counts as none.
class CupsLibrary {
public:
    static CupsLibrary& Instance()
    {
        static CupsLibrary library;
        return library;
    }

    bool IsLoaded() const { return m_bLoaded; }

    // What a queue's description tells beyond Qt's: whether it takes jobs
    // and its state.
    struct Facts {
        // These values stand when a queue does not report the option: it is taken to accept jobs,
        // and state 0 means unknown.
        bool bAcceptingJobs = true;
        int state = 0;
    };

    QHash<QString, Facts> AllQueues()
    {
        QHash<QString, Facts> facts;
        if (!m_bLoaded)
            return facts;
        CupsDest* dests = nullptr;
        const int count = m_getDests(&dests);
        // An entry with an instance is a saved set of options for a queue, such as office/draft.
        // It carries the same name as the queue and would overwrite its facts, so it is skipped.
        for (int i = 0; i < count; ++i)
            if (dests[i].name && !dests[i].instance)
                facts.insert(QString::fromLocal8Bit(dests[i].name), FactsOf(dests[i]));
        // The names and options belong to the library's array; what is needed has been copied into
        // facts by now.
        if (dests)
            m_freeDests(count, dests);
        return facts;
    }

    bool OneQueue(const QString& name, Facts& facts)
    {
        if (!m_bLoaded)
            return false;
        // The instance is a separate argument of the call below, so office/draft is cut to office.
        // The bytes are kept in a variable because the call reads them through a pointer.
        const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
        // The first null asks the default server, the last one asks for the queue without an
        // instance.
        CupsDest* dest = m_getNamedDest(nullptr, queue.constData(), nullptr);
        if (!dest)
            return false;
        facts = FactsOf(*dest);
        m_freeDests(1, dest);
        return true;
    }

    QString LastError()
    {
        // Codes below the limit are successes even when not zero: 0x0001 gives an empty string,
        // 0x0406 the library's text.
        if (!m_bLoaded || m_lastError() < kIppFirstError)
            return QString();
        const char* text = m_lastErrorString();
        return text ? QString::fromLocal8Bit(text) : QString();
    }

private:
    // Version 2 makes QLibrary look for libcups.so.2 on Linux, so the unversioned link of a
    // development package is not needed.
    CupsLibrary()
        : m_library(QStringLiteral("cups"), 2)
    {
        if (!m_library.load())
            return;
        // resolve returns an untyped pointer, so the compiler cannot check these signatures; they
        // must match the library's own.
        m_getDests = reinterpret_cast<int (*)(CupsDest**)>(m_library.resolve("cupsGetDests"));
        m_getNamedDest =
            reinterpret_cast<CupsDest* (*)(void*, const char*, const char*)>(m_library.resolve("cupsGetNamedDest"));
        m_freeDests = reinterpret_cast<void (*)(int, CupsDest*)>(m_library.resolve("cupsFreeDests"));
        m_getOption =
            reinterpret_cast<const char* (*)(const char*, int, CupsOption*)>(m_library.resolve("cupsGetOption"));
        m_lastError = reinterpret_cast<int (*)()>(m_library.resolve("cupsLastError"));
        m_lastErrorString = reinterpret_cast<const char* (*)()>(m_library.resolve("cupsLastErrorString"));
        m_bLoaded = m_getDests && m_getNamedDest && m_freeDests && m_getOption && m_lastError && m_lastErrorString;
    }

    Facts FactsOf(const CupsDest& dest) const
    {
        Facts facts;
        // Only the exact text "false" turns this off; another value counts as accepting.
        if (const char* accepting = m_getOption("printer-is-accepting-jobs", dest.optionCount, dest.options))
            facts.bAcceptingJobs = qstrcmp(accepting, "false") != 0;
        // Text that is not a number gives 0, the same as an unknown state.
        if (const char* state = m_getOption("printer-state", dest.optionCount, dest.options))
            facts.state = QByteArray(state).toInt();
        return facts;
    }

    QLibrary m_library;
    bool m_bLoaded = false;
    int (*m_getDests)(CupsDest**) = nullptr;
    CupsDest* (*m_getNamedDest)(void*, const char*, const char*) = nullptr;
    void (*m_freeDests)(int, CupsDest*) = nullptr;
    const char* (*m_getOption)(const char*, int, CupsOption*) = nullptr;
    int (*m_lastError)() = nullptr;
    const char* (*m_lastErrorString)() = nullptr;
};

// A queue as Qt describes it, with libcups' facts when there are any.
PrintQueueInfo Described(const QPrinterInfo& info, const CupsLibrary::Facts* facts)
{
    PrintQueueInfo queue;
    queue.name = info.printerName();
    if (info.isNull())
        return queue;
    queue.bFound = true;
    queue.location = info.location();
    queue.defaultPaper = info.defaultPageSize();
    // Aborted and error states fall under default and count as paused.
    switch (info.state()) {
    case QPrinter::Idle: queue.state = PrintQueueInfo::kIdle; break;
    case QPrinter::Active: queue.state = PrintQueueInfo::kPrinting; break;
    default: queue.state = PrintQueueInfo::kPaused; break;
    }
    // A state known to libcups wins over Qt's: 5 gives paused, 4 printing and another nonzero
    // value, such as 3, idle. With 0 the state chosen by the switch stays.
    if (facts) {
        queue.bAcceptingJobs = facts->bAcceptingJobs;
        if (facts->state == kIppPrinterStopped)
            queue.state = PrintQueueInfo::kPaused;
        else if (facts->state == kIppPrinterProcessing)
            queue.state = PrintQueueInfo::kPrinting;
        else if (facts->state != 0)
            queue.state = PrintQueueInfo::kIdle;
    }
    return queue;
}

// The replacement set by SetPrintSystem, or null for the built-in system. It is not owned here, so
// it must outlive its use.
PrintSystem* g_pSystem = nullptr;

}   // namespace

namespace PrintQueue {

QString StateWords(const PrintQueueInfo& queue)
{
    // The first condition that applies wins, so a missing queue is not also called paused. An
    // empty result means there is nothing to report; StateNote keeps the same order.
    if (!queue.bFound)
        return QStringLiteral("not available");
    if (!queue.bAcceptingJobs)
        return QStringLiteral("not accepting jobs");
    if (queue.state == PrintQueueInfo::kPaused)
        return QStringLiteral("paused");
    return QString();
}

QString StateNote(const PrintQueueInfo& queue)
{
    if (!queue.bFound)
        return QStringLiteral("The printer \"%1\" is not available: it is no longer set up, "
                              "or the printing system is not running.")
            .arg(queue.name);
    if (!queue.bAcceptingJobs)
        return QStringLiteral("The printer \"%1\" does not accept jobs at present.").arg(queue.name);
    if (queue.state == PrintQueueInfo::kPaused)
        return QStringLiteral("The printer \"%1\" is paused: jobs wait in its queue until it is resumed.")
            .arg(queue.name);
    return QString();
}

// A paused queue is no reason to refuse, because its jobs wait; WaitingJobNote has the words for
// that case.
QString RefusalBeforeJob(const PrintQueueInfo& queue)
{
    if (!queue.bFound)
        return QStringLiteral("The printer \"%1\" is not available, so nothing was printed.\n\n"
                              "It is no longer set up, or the printing system is not running.")
            .arg(queue.name);
    if (!queue.bAcceptingJobs)
        return QStringLiteral("The printer \"%1\" does not accept jobs at present, so nothing was printed.")
            .arg(queue.name);
    return QString();
}

QString WaitingJobNote(const QString& name)
{
    return QStringLiteral("The job went to the printer \"%1\", which is paused: "
                          "it waits in the queue until the printer is resumed.")
        .arg(name);
}

QString RefusedJobMessage(const QString& name, const QString& reason)
{
    QString text = QStringLiteral("The printer \"%1\" refused the job, so nothing was printed.").arg(name);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

void TakeDefaultPaper(QPrinter& settings, const PrintQueueInfo& queue)
{
    if (!queue.defaultPaper.isValid())
        return;
    // A new paper must not turn the page, so the orientation is read before the size is set and
    // put back afterwards.
    const QPageLayout::Orientation orientation = settings.pageLayout().orientation();
    settings.setPageSize(queue.defaultPaper);
    settings.setPageOrientation(orientation);
}

}   // namespace PrintQueue

PrintSystem::~PrintSystem() = default;

QList<PrintQueueInfo> PrintSystem::Queues()
{
    // Asked once for all queues and then matched by name; a printer that libcups does not list
    // gets a null pointer and keeps Qt's facts.
    const QHash<QString, CupsLibrary::Facts> facts = CupsLibrary::Instance().AllQueues();
    QList<PrintQueueInfo> queues;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        const auto found = facts.constFind(info.printerName());
        queues.append(Described(info, found == facts.cend() ? nullptr : &found.value()));
    }
    return queues;
}

PrintQueueInfo PrintSystem::Describe(const QString& name)
{
    PrintQueueInfo queue;
    // Filled in before the lookups, so that a message about a queue that is gone can still name
    // it.
    queue.name = name;
    if (name.isEmpty())
        return queue;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return queue;
    CupsLibrary::Facts facts;
    const bool known = CupsLibrary::Instance().OneQueue(name, facts);
    return Described(info, known ? &facts : nullptr);
}

QString PrintSystem::DefaultQueueName()
{
    return QPrinterInfo::defaultPrinterName();
}

bool PrintSystem::UseQueue(QPrinter& settings, const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString oldName = settings.printerName();
    settings.setPrinterName(name);
    // The setter returns nothing, so reading the name back is the test. If it was not taken, the
    // old name is set again.
    if (settings.printerName() == name)
        return true;
    settings.setPrinterName(oldName);
    return false;
}

QString PrintSystem::QueueOf(const QPrinter& settings)
{
    // Output to a PDF or another file goes through no queue, so the name is empty.
    if (settings.outputFormat() != QPrinter::NativeFormat || !settings.outputFileName().isEmpty())
        return QString();
    return settings.printerName();
}

QString PrintSystem::LastJobRefusal()
{
    // The library keeps only the outcome of its latest request, so this must be asked right after
    // the job, before another queue query replaces it.
    return CupsLibrary::Instance().LastError();
}

PrintSystem& ThePrintSystem()
{
    static PrintSystem real;
    return g_pSystem ? *g_pSystem : real;
}

// Returns the earlier pointer so that the caller can put it back; passing null returns to the
// built-in system.
PrintSystem* SetPrintSystem(PrintSystem* system)
{
    PrintSystem* previous = g_pSystem;
    g_pSystem = system;
    return previous;
}
