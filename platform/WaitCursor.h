#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// Shows the wait cursor for the life of the object, or until Release(), when
// there is a screen to show it on. Work that takes a moment (a busy page
// drawn or read, a large picture, an effect) runs under one.
class WaitCursor {
public:
    WaitCursor()
        : m_bShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_bShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() { Release(); }

    // Gives the arrow back early, before a message that follows the work.
    void Release()
    {
        if (m_bShown)
            QGuiApplication::restoreOverrideCursor();
        m_bShown = false;
    }

    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_bShown;
};
