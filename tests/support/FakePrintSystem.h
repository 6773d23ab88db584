#pragma once
// A printing system of made-up queues, in the real one's place while the
// object lives: the tests' print server.

#include "output/PrintQueue.h"

#include <QHash>
#include <QPageSize>

class FakePrintSystem : public PrintSystem {
public:
    FakePrintSystem();
    ~FakePrintSystem() override;
    FakePrintSystem(const FakePrintSystem&) = delete;
    FakePrintSystem& operator=(const FakePrintSystem&) = delete;

    // Adds an idle queue that takes jobs, with that default paper; the
    // first one added is the system's default queue.
    PrintQueueInfo& Add(const QString& name, QPageSize::PageSizeId paper);
    // The queue of that name (which must have been added).
    PrintQueueInfo& Queue(const QString& name);
    // The queue goes, as a deleted queue does.
    void Remove(const QString& name);

    QList<PrintQueueInfo> Queues() override;
    PrintQueueInfo Describe(const QString& name) override;
    QString DefaultQueueName() override { return m_strDefault; }
    bool UseQueue(QPrinter& settings, const QString& name) override;
    QString QueueOf(const QPrinter& settings) override;
    QString LastJobRefusal() override { return m_strRefusal; }

    // What the system says of the jobs it gets: empty when it takes them.
    void RefuseJobs(const QString& reason) { m_strRefusal = reason; }

private:
    PrintSystem* m_pPrevious = nullptr;
    QList<PrintQueueInfo> m_queues;
    QString m_strDefault;
    QString m_strRefusal;
    QHash<const QPrinter*, QString> m_used;
};
