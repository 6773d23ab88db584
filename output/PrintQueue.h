#pragma once
// The printing system as the program sees it: its queues, each described in
// plain values (default paper, whether it is paused or takes jobs), which
// queue a set of printer settings prints to, and whether the system took the
// last job sent to it.
//
// Everything that asks the system goes through one PrintSystem object, so
// that tests can put a system of their own in its place; the real one asks
// CUPS through Qt, and through libcups itself (loaded when the program runs)
// for what Qt does not tell: whether a queue takes jobs, and why the system
// refused a job.

#include <QList>
#include <QPageSize>
#include <QString>

class QPrinter;

// One queue as the printing system describes it now.
struct PrintQueueInfo {
    enum State { kIdle, kPrinting, kPaused };

    QString name;
    QString location;
    // False when the system does not know the queue (deleted, or the
    // system is not running).
    bool bFound = false;
    // The paper the queue prints on unless told otherwise; invalid when the
    // queue names none.
    QPageSize defaultPaper;
    State state = kIdle;
    bool bAcceptingJobs = true;
};

namespace PrintQueue {

// A few words for a queue that cannot print now: "paused", "not accepting
// jobs" or "not available"; empty for a queue that prints.
QString StateWords(const PrintQueueInfo& queue);
// A sentence naming such a queue, for the print options; empty when the
// queue prints.
QString StateNote(const PrintQueueInfo& queue);
// The message before a job: the queue cannot take it. Empty when it can (a
// paused queue takes jobs and keeps them).
QString RefusalBeforeJob(const PrintQueueInfo& queue);
// The message after a job sent to a paused queue.
QString WaitingJobNote(const QString& name);
// The message when the system refused a job sent to a queue, for the
// reason it gave.
QString RefusedJobMessage(const QString& name, const QString& reason);

// The settings take the queue's own default paper, in the orientation they
// have. Nothing changes when the queue names no paper.
void TakeDefaultPaper(QPrinter& settings, const PrintQueueInfo& queue);

}   // namespace PrintQueue

class PrintSystem {
public:
    virtual ~PrintSystem();

    // The queues there are now, each described.
    virtual QList<PrintQueueInfo> Queues();
    // One queue as it is now; bFound false when there is none of that name.
    virtual PrintQueueInfo Describe(const QString& name);
    // The system's default queue; empty for none.
    virtual QString DefaultQueueName();
    // Points the settings at the queue of that name; false, with the
    // settings' queue unchanged, when the system will not have it.
    virtual bool UseQueue(QPrinter& settings, const QString& name);
    // The queue the settings print to; empty when they print to a file or
    // to no queue.
    virtual QString QueueOf(const QPrinter& settings);
    // Why the system refused the last job this thread sent it, in its own
    // words; empty when it took the job or cannot tell.
    virtual QString LastJobRefusal();
};

// The printing system in use.
PrintSystem& ThePrintSystem();
// Puts another system in its place (tests); nullptr puts the real one back.
// Returns the one before (nullptr for the real one).
PrintSystem* SetPrintSystem(PrintSystem* system);
