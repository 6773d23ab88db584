/*
 * Puts itself in as the print system when constructed and restores the one it replaced when
 * destroyed, so nested fakes must end in reverse order. The queue chosen for a printer is noted
 * under the printer's address, and the printer itself is left unchanged.
 */
#include "FakePrintSystem.h"

#include <stdexcept>

FakePrintSystem::FakePrintSystem()
    : m_pPrevious(SetPrintSystem(this))
{
}

FakePrintSystem::~FakePrintSystem()
{
    SetPrintSystem(m_pPrevious);
}

PrintQueueInfo& FakePrintSystem::Add(const QString& name, QPageSize::PageSizeId paper)
{
    PrintQueueInfo queue;
    queue.name = name;
    queue.bFound = true;
    queue.defaultPaper = QPageSize(paper);
    m_queues.append(queue);
    if (m_strDefault.isEmpty())
        m_strDefault = name;
    // The reference points into m_queues, so use it before the next Add or Remove.
    return m_queues.last();
}

PrintQueueInfo& FakePrintSystem::Queue(const QString& name)
{
    for (PrintQueueInfo& queue : m_queues)
        if (queue.name == name)
            return queue;
    throw std::logic_error("no such queue");
}

void FakePrintSystem::Remove(const QString& name)
{
    m_queues.removeIf([&](const PrintQueueInfo& queue) { return queue.name == name; });
    // Other queues may remain, but none becomes the default until the next Add.
    if (m_strDefault == name)
        m_strDefault.clear();
}

QList<PrintQueueInfo> FakePrintSystem::Queues()
{
    return m_queues;
}

PrintQueueInfo FakePrintSystem::Describe(const QString& name)
{
    for (const PrintQueueInfo& queue : m_queues)
        if (queue.name == name)
            return queue;
    PrintQueueInfo none;
    none.name = name;
    return none;
}

bool FakePrintSystem::UseQueue(QPrinter& settings, const QString& name)
{
    if (!Describe(name).bFound)
        return false;
    m_used.insert(&settings, name);
    return true;
}

QString FakePrintSystem::QueueOf(const QPrinter& settings)
{
    return m_used.value(&settings);
}
