#pragma once
// Commands: one QAction per command id, routed to the first target that
// handles it (active view, its document, the main frame, the application),
// and an update step that sets each action's enabled, checked and text state
// before a menu or toolbar shows and after each change.

#include <QObject>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// What an update handler may set on a command.
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}
    int m_nID;
    void Enable(bool on = true) { m_bEnabled = on; m_bEnableSet = true; }
    void SetCheck(int check = 1) { m_nCheck = check; m_bCheckSet = true; }
    void SetText(const QString& text) { m_strText = text; m_bTextSet = true; }

    bool m_bEnabled = true;
    bool m_bEnableSet = false;
    int m_nCheck = 0;
    bool m_bCheckSet = false;
    QString m_strText;
    bool m_bTextSet = false;
};

// Something that handles commands: handlers are registered by id, in the
// target's constructor, as the program's command tables list them.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs the command when this target has a handler for it.
    virtual bool OnCmdMsg(int id);
    // Fills ui when this target has an update handler for the id. A target
    // that has only a command handler enables the command.
    virtual bool OnUpdateCmdUI(CCmdUI& ui);
    bool HandlesCommand(int id) const;
    bool HasCommandHandler(int id) const { return m_commands.contains(id); }
    bool HasUpdateHandler(int id) const { return m_updates.contains(id); }

protected:
    template <class T> void OnCommand(int id, T* self, void (T::*fn)()) {
        m_commands.insert(id, [self, fn]() { (self->*fn)(); });
    }
    void OnCommand(int id, std::function<void()> fn) { m_commands.insert(id, std::move(fn)); }
    void OnCommandRange(int first, int last, std::function<void(int)> fn) {
        for (int id = first; id <= last; ++id) m_commands.insert(id, [fn, id]() { fn(id); });
    }
    template <class T> void OnUpdateCommand(int id, T* self, void (T::*fn)(CCmdUI*)) {
        m_updates.insert(id, [self, fn](CCmdUI* ui) { (self->*fn)(ui); });
    }
    void OnUpdateCommand(int id, std::function<void(CCmdUI*)> fn) { m_updates.insert(id, std::move(fn)); }
    void OnUpdateCommandRange(int first, int last, std::function<void(CCmdUI*)> fn) {
        for (int id = first; id <= last; ++id) m_updates.insert(id, fn);
    }

private:
    QHash<int, std::function<void()>> m_commands;
    QHash<int, std::function<void(CCmdUI*)>> m_updates;
};

// The actions of the program and their routing.
class CommandRouter : public QObject {
    Q_OBJECT
public:
    explicit CommandRouter(QObject* parent = nullptr);

    // The chain of targets asked in order; set by the main frame.
    void SetRoute(std::function<std::vector<CCmdTarget*>()> route) { m_route = std::move(route); }

    // The action of a command id, made on first use with the given text.
    QAction* Action(int id, const QString& text = QString());
    QAction* FindAction(int id) const { return m_actions.value(id); }
    const QHash<int, QAction*>& Actions() const { return m_actions; }

    // Runs a command through the route; false when no target handled it.
    bool Execute(int id);
    // Runs the update step of one command and applies it to its action.
    void UpdateCommand(int id);
    // Runs the update step of every command.
    void UpdateAll();
    // Schedules UpdateAll for when the event loop is next idle (coalesced).
    void RequestUpdate();
    // Updates a menu's actions whenever it is about to show.
    void WatchMenu(QMenu* menu);

private:
    std::function<std::vector<CCmdTarget*>()> m_route;
    QHash<int, QAction*> m_actions;
    QHash<int, QString> m_baseText;
    bool m_updatePending = false;
};
