#pragma once
// The two text elements: the free text box and the database text, whose
// words a mail merge replaces by a record's values. Both keep their font as
// its stored description and write the text block in their record.

#include "elements/CElement.h"

class CText : public CElement {
    PM_DECLARE_SERIAL(CText)
public:
    CText();
    CText(QPoint p1, QPoint p2);
    ~CText() override;

    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};

class CDbText : public CElement {
    PM_DECLARE_SERIAL(CDbText)
public:
    CDbText();
    CDbText(QPoint p1, QPoint p2);
    ~CDbText() override;

    CElement* Clone() const override;
    void Draw(QPainter& g) override;
};
