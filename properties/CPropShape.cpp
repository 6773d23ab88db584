#include "properties/CPropShape.h"

#include <QApplication>
#include <QCursor>

CPropShape::CPropShape(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Style"), parent)
{
}

CPropShape::~CPropShape() = default;

bool CPropShape::NotifyView(quintptr wParam)
{
    bool sent = false;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    try {
        sent = SendApplyProperties(wParam);
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
    return sent;
}

bool CPropShape::DoDataExchange(bool bSaveAndValidate)
{
    Q_UNUSED(bSaveAndValidate);
    m_nStyleIndex = m_nDashStyle;
    return true;
}
