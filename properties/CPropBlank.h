#pragma once
// The page shown while nothing is selected: a "Tip" box with a few hints.

#include "properties/CPropertyPage.h"

class CLabel;

class CPropBlank : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 291;

    explicit CPropBlank(QWidget* parent = nullptr);
    ~CPropBlank() override;

    // The heading and the hints, as the page shows them.
    static QString HeadingText();
    static QString TipsText();

    QPointer<CLabel> m_lblHeading;   // 1194
    QPointer<CLabel> m_lblTips;      // 1195

protected:
    void CreateControls(QWidget* pWnd) override;
    bool OnInitDialog() override;
};
