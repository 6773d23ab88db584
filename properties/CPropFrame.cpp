#include "properties/CPropFrame.h"

#include "app/CMainFrame.h"

#include <QCloseEvent>
#include <QMainWindow>

CPropFrame::CPropFrame(int initialKind, CMainFrame* frame)
    : QDockWidget(frame), m_nInitialKind(initialKind), m_pFrame(frame)
{
}

CPropFrame::~CPropFrame() = default;

bool CPropFrame::Create(const QString& title)
{
    setWindowTitle(title);
    setObjectName(title);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_pSheet = new QWidget(this);
    m_pSheet->setObjectName(QStringLiteral("PropertySheet"));
    m_pSheet->setAutoFillBackground(true);
    setWidget(m_pSheet);
    // A floating bar takes its floating size.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            resize(kFloatingSize);
    });
    return true;
}

QSize CPropFrame::sizeHint() const
{
    if (isFloating())
        return kFloatingSize;
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    const Qt::DockWidgetArea area = window ? window->dockWidgetArea(const_cast<CPropFrame*>(this)) : Qt::RightDockWidgetArea;
    if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
        return kDockedRowSize;
    return kDockedColumnSize;
}

void CPropFrame::closeEvent(QCloseEvent* event)
{
    // Closing only hides the bar: the frame keeps it for the next selection.
    event->ignore();
    if (m_pFrame)
        m_pFrame->HidePropertiesBar();
    else
        hide();
}
