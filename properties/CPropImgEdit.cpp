#include "properties/CPropImgEdit.h"

CPropImgEdit::CPropImgEdit(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Image"), parent)
{
}

CPropImgEdit::~CPropImgEdit() = default;
