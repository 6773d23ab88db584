#include "properties/CPropLine.h"

#include "properties/PropertyNumbers.h"

CPropLine::CPropLine(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Line"), parent)
{
}

CPropLine::~CPropLine() = default;

bool CPropLine::NotifyView(quintptr wParam)
{
    return SendApplyProperties(wParam);
}

void CPropLine::UpdateShownValues()
{
    m_fLeft = StoredPositionToInches(m_nLeft);
    m_fTop = StoredPositionToInches(m_nTop);
    m_fRight = StoredPositionToInches(m_nRight);
    m_fBottom = StoredPositionToInches(m_nBottom);
    m_nStyleIndex = m_nDashStyle;
}

bool CPropLine::DoDataExchange(bool bSaveAndValidate)
{
    Q_UNUSED(bSaveAndValidate);
    UpdateShownValues();
    return true;
}
