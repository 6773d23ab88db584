/*
 * Stacks two arrow buttons and turns clicks and the Up and Down keys into deltaPos steps of 1 or
 * -1; it holds no value itself, so whoever receives the signal applies the step.
 */
#include "widgets/CSpinButton.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

CSpinButton::CSpinButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeArrow = [this, layout](Qt::ArrowType type, int nDelta) {
        auto* button = new QToolButton(this);
        button->setArrowType(type);
        // A held arrow sends clicked repeatedly, one step each time.
        button->setAutoRepeat(true);
        // The arrows take no focus, so it stays on this widget, whose keyPressEvent handles the
        // keys.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(16);
        button->setMinimumHeight(9);
        connect(button, &QToolButton::clicked, this, [this, nDelta]() { emit deltaPos(nDelta); });
        layout->addWidget(button);
        return button;
    };
    m_btnUp = makeArrow(Qt::UpArrow, 1);
    m_btnDown = makeArrow(Qt::DownArrow, -1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize CSpinButton::sizeHint() const
{
    return QSize(16, 22);
}

void CSpinButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        emit deltaPos(1);
        return;
    case Qt::Key_Down:
        emit deltaPos(-1);
        return;
    default:
        // Keys not used here go to the base class, which lets them pass to the parent.
        QWidget::keyPressEvent(event);
    }
}
