/*
 * Connects command ids to the handlers that targets register and keeps one shared QAction per id
 * in step with them. A triggered action runs through Execute, which walks the route until a target
 * reports the command handled, then queues an update of every action. UpdateCommand walks the same
 * route to collect state in a CCmdUI and copies it to the action. The route is fetched anew for
 * each call, so the targets may change between commands.
 */
#include "platform/Commands.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

bool CCmdTarget::OnCmdMsg(int id)
{
    auto it = m_commands.constFind(id);
    if (it == m_commands.constEnd())
        return false;
    // Copy first: the handler may destroy this target (closing a document).
    const std::function<void()> fn = it.value();
    fn();
    return true;
}

bool CCmdTarget::OnUpdateCmdUI(CCmdUI& ui)
{
    auto it = m_updates.constFind(ui.m_nID);
    if (it != m_updates.constEnd()) {
        it.value()(&ui);
        return true;
    }
    if (m_commands.contains(ui.m_nID)) {
        ui.Enable(true);
        return true;
    }
    return false;
}

bool CCmdTarget::HandlesCommand(int id) const
{
    return m_commands.contains(id) || m_updates.contains(id);
}

CommandRouter::CommandRouter(QObject* parent) : QObject(parent) {}

QAction* CommandRouter::Action(int id, const QString& text)
{
    QAction* action = m_actions.value(id);
    if (!action) {
        action = new QAction(text, this);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id]() {
            Execute(id);
            RequestUpdate();
        });
        m_actions.insert(id, action);
        m_baseText.insert(id, text);
    } else if (!text.isEmpty() && m_baseText.value(id).isEmpty()) {
        action->setText(text);
        m_baseText.insert(id, text);
    }
    return action;
}

bool CommandRouter::Execute(int id)
{
    if (!m_route)
        return false;
    // Returning at the first success also matters because the handler may have destroyed targets
    // still listed in this vector.
    for (CCmdTarget* target : m_route()) {
        if (target && target->OnCmdMsg(id))
            return true;
    }
    return false;
}

void CommandRouter::UpdateCommand(int id)
{
    QAction* action = m_actions.value(id);
    if (!action)
        return;
    CCmdUI ui(id);
    bool handled = false;
    if (m_route) {
        // An update handler anywhere on the route decides first, so a view
        // that only runs a command does not override the document's rules
        // for it; without one, a command that someone handles is enabled.
        const std::vector<CCmdTarget*> route = m_route();
        for (CCmdTarget* target : route) {
            if (target && target->HasUpdateHandler(id)) {
                target->OnUpdateCmdUI(ui);
                handled = true;
                break;
            }
        }
        for (auto it = route.begin(); !handled && it != route.end(); ++it) {
            if (*it && (*it)->HasCommandHandler(id)) {
                ui.Enable(true);
                handled = true;
            }
        }
    }
    // A command nobody handles is disabled.
    action->setEnabled(handled && (!ui.m_bEnableSet || ui.m_bEnabled));
    if (ui.m_bCheckSet) {
        action->setCheckable(true);
        // Any non-zero check value, such as 2, shows as plainly checked.
        action->setChecked(ui.m_nCheck != 0);
    } else if (action->isCheckable() && action->isChecked() && handled) {
        action->setChecked(false);
    }
    // Falling back to the base text undoes a text set by an earlier update.
    const QString text = ui.m_bTextSet ? ui.m_strText : m_baseText.value(id);
    if (!text.isEmpty() && action->text() != text)
        action->setText(text);
}

void CommandRouter::UpdateAll()
{
    // Cleared before the loop, so a request made by an update handler queues another pass.
    m_updatePending = false;
    const QList<int> ids = m_actions.keys();
    for (int id : ids)
        UpdateCommand(id);
}

void CommandRouter::RequestUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this]() {
        // A direct UpdateAll in the meantime has cleared the flag, and this pass is skipped.
        if (m_updatePending)
            UpdateAll();
    });
}

void CommandRouter::WatchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu]() {
        for (QAction* a : menu->actions()) {
            bool ok = false;
            const int id = a->data().toInt(&ok);
            // Comparing pointers leaves out a foreign action whose integer data happens to equal a
            // command id.
            if (ok && m_actions.value(id) == a)
                UpdateCommand(id);
        }
    });
}
