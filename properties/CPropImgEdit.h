#pragma once
// The "Image" page: the image effects of a selected picture, run through the
// active design view.

#include "properties/CPropertyPage.h"

class CPropImgEdit : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 323;

    explicit CPropImgEdit(QWidget* parent = nullptr);
    ~CPropImgEdit() override;
};
