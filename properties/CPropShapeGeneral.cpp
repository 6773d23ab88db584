#include "properties/CPropShapeGeneral.h"

#include "properties/PropertyNumbers.h"

CPropShapeGeneral::CPropShapeGeneral(QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Size && Pos"), parent)
{
}

CPropShapeGeneral::~CPropShapeGeneral() = default;

bool CPropShapeGeneral::NotifyView(quintptr wParam)
{
    try {
        return SendApplyProperties(wParam);
    } catch (...) {
        return false;
    }
}

void CPropShapeGeneral::UpdateShownValues()
{
    m_fLeft = StoredPositionToInches(m_nLeft);
    m_fTop = StoredPositionToInches(m_nTop);
    m_fWidth = StoredSizeToInches(m_nWidth);
    m_fHeight = StoredSizeToInches(m_nHeight);
}

bool CPropShapeGeneral::DoDataExchange(bool bSaveAndValidate)
{
    Q_UNUSED(bSaveAndValidate);
    UpdateShownValues();
    return true;
}
