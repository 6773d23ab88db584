// Values handed on that change nothing: an Apply, or a control that applies
// at once, with the element's own values makes no undo step and leaves the
// publication as saved, on every page; a real change still makes one step.

#include "PaneFixture.h"

#include "document/PropertiesPaneLink.h"
#include "elements/BasicShapes.h"
#include "elements/CQdImage.h"
#include "elements/ImageEffectParams.h"
#include "elements/TextElements.h"
#include "properties/CFontPage.h"
#include "properties/CPropImgEdit.h"
#include "properties/CPropLine.h"
#include "properties/CPropShape.h"
#include "properties/CPropShapeGeneral.h"
#include "properties/CPropText.h"
#include "widgets/CLabel.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <functional>

namespace {

struct UnchangedApplyTest : PaneFixture {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PaneFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowActive());
    }

    // Puts the element on the page, selected and shown in the pane on the
    // page given.
    void ShowSelected(CElement* e, CPropertyPage& page)
    {
        e->m_nPage = doc->m_nCurrentPage;
        doc->m_elements.append(e);
        doc->m_selection.clear();
        doc->m_tracker.RemoveAll();
        doc->m_selection.prepend(e);
        doc->m_tracker.Add(e);
        PropertiesPaneLink::ShowElement(doc, e, true);
        ProcessEvents();
        const int index = sheet->GetTabControl()->indexOf(&page);
        ASSERT_GE(index, 0);
        sheet->SetActivePage(index);
        ProcessEvents();
        ASSERT_EQ(sheet->GetActivePage(), &page);
    }

    // A click in the middle of a button, or at the box of a check box or
    // radio button.
    static void Click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        const bool boxed = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        const QPoint at = boxed ? QPoint(5, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        ProcessEvents();
    }

    // Types into an edit as the user does, without leaving it.
    static void Type(QWidget* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus(Qt::MouseFocusReason);
        ProcessEvents();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // Picks the list's entry at the index with the keyboard, from another
    // entry; the same entry again when there is no other.
    static void Choose(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        combo->setFocus(Qt::MouseFocusReason);
        ProcessEvents();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        ProcessEvents();
    }

    // Starts from a publication as saved with no undo step.
    void StartClean()
    {
        ProcessEvents();
        doc->m_undo.Clear();
        doc->SetModifiedFlag(false);
    }
};

TEST_F(UnchangedApplyTest, ApplyAfterAFontChangeMakesNoSecondStep)
{
    auto* text = new CText(QPoint(150, 150), QPoint(350, 250));
    ASSERT_NO_FATAL_FAILURE(ShowSelected(text, sheet->m_pageFont));
    CFontPage& page = sheet->m_pageFont;
    ASSERT_EQ(text->GetLogFont().lfUnderline, 0);
    StartClean();

    // Underline applies at once: one step.
    Click(page.m_chkUnderline);
    EXPECT_EQ(text->GetLogFont().lfUnderline, 1);
    EXPECT_EQ(doc->m_undo.Count(), 1);

    // Apply with nothing changed since: no step, and a publication saved
    // meanwhile stays saved.
    doc->SetModifiedFlag(false);
    Click(page.m_btnApply);
    EXPECT_EQ(doc->m_undo.Count(), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(text->GetLogFont().lfUnderline, 1);

    // One Ctrl+Z takes the underline away.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    ProcessEvents();
    ASSERT_EQ(doc->m_elements.size(), 1);
    EXPECT_EQ(doc->m_elements.first()->GetLogFont().lfUnderline, 0);
    EXPECT_EQ(doc->m_undo.Count(), 0);
}

TEST_F(UnchangedApplyTest, EveryPageAppliesWithoutAStepUntilSomethingChanges)
{
    QImage grey(8, 6, QImage::Format_ARGB32);
    grey.fill(qRgb(128, 128, 128));
    struct Case {
        const char* name;
        std::function<CElement*()> make;
        CPropertyPage* page;
        // What the user does that hands on the values the element has.
        std::function<void()> unchanged;
        // A real change, with the Apply it takes where it takes one.
        std::function<void()> change;
    };
    CModelessPropSheet& s = *sheet;
    const std::function<CElement*()> rectangle = [] { return new CRectangle(QPoint(150, 150), QPoint(350, 250)); };
    const std::function<CElement*()> text = [] { return new CText(QPoint(150, 150), QPoint(350, 250)); };
    const std::function<CElement*()> line = [] {
        auto* made = new CLine(QPoint(100, 100), QPoint(300, 250));
        made->m_nKind = kindLine;
        return made;
    };
    const Case cases[] = {
        {"Style: Apply",
         rectangle,
         &s.m_pageStyle,
         [&] { Click(s.m_pageStyle.m_btnApply); },
         [&] {
             // The width steps at once; Apply adds nothing to it.
             QTest::mouseClick(s.m_pageStyle.m_spinBorderWidth->GetUpButton(), Qt::LeftButton);
             Click(s.m_pageStyle.m_btnApply);
         }},
        {"Style: the border style list, taken by Apply",
         rectangle,
         &s.m_pageStyle,
         [&] {
             Choose(s.m_pageStyle.m_cboStyle, s.m_pageStyle.m_cboStyle->currentIndex());
             Click(s.m_pageStyle.m_btnApply);
         },
         [&] {
             Choose(s.m_pageStyle.m_cboStyle, s.m_pageStyle.m_cboStyle->currentIndex() == 2 ? 1 : 2);
             Click(s.m_pageStyle.m_btnApply);
         }},
        {"Style: No Fill ticked and cleared",
         rectangle,
         &s.m_pageStyle,
         [&] { Click(s.m_pageStyle.m_btnApply); },
         [&] { Click(s.m_pageStyle.m_chkNoFill); }},
        {"Line: Apply",
         line,
         &s.m_pageLine,
         [&] { Click(s.m_pageLine.m_btnApply); },
         [&] {
             QTest::mouseClick(s.m_pageLine.m_spinWidth->GetUpButton(), Qt::LeftButton);
             Click(s.m_pageLine.m_btnApply);
         }},
        {"Line: the line style list",
         line,
         &s.m_pageLine,
         [&] { Choose(s.m_pageLine.m_cboStyle, s.m_pageLine.m_cboStyle->currentIndex()); },
         [&] { Choose(s.m_pageLine.m_cboStyle, s.m_pageLine.m_cboStyle->currentIndex() == 3 ? 1 : 3); }},
        {"Size & Pos: Apply",
         rectangle,
         &s.m_pageSizePos,
         [&] { Click(s.m_pageSizePos.m_btnApply); },
         [&] {
             Type(s.m_pageSizePos.m_editRotation, QStringLiteral("30"));
             Click(s.m_pageSizePos.m_btnApply);
         }},
        {"Text: Apply",
         text,
         &s.m_pageText,
         [&] { Click(s.m_pageText.m_btnApply); },
         [&] {
             // Each key typed is taken at once; Apply adds nothing to it.
             Type(s.m_pageText.m_editText, QStringLiteral("H"));
             Click(s.m_pageText.m_btnApply);
         }},
        {"Text: the alignment already chosen",
         text,
         &s.m_pageText,
         [&] {
             for (QRadioButton* radio : s.m_pageText.m_radHAlign)
                 if (radio && radio->isChecked())
                     Click(radio);
         },
         [&] {
             for (QRadioButton* radio : s.m_pageText.m_radHAlign)
                 if (radio && !radio->isChecked()) {
                     Click(radio);
                     break;
                 }
         }},
        {"Font: the face already chosen",
         [] {
             // A face of the list, as the user can choose it again.
             auto* text = new CText(QPoint(150, 150), QPoint(350, 250));
             LogFont lf = text->GetLogFont();
             lf.SetFaceName(CFontPage::FaceNames().value(0));
             text->SetFont(lf);
             return text;
         },
         &s.m_pageFont,
         [&] { Choose(s.m_pageFont.m_cboFace, s.m_pageFont.m_cboFace->currentIndex()); },
         [&] { Click(s.m_pageFont.m_chkStrikeOut); }},
        {"Image: grey made grey",
         [&] { return new CQdImage(QPoint(100, 100), QPoint(100, 100), grey, 850, 1100, 0); },
         &s.m_pageImage,
         [&] {
             Click(s.m_pageImage.m_radColor);
             QTest::mouseClick(s.m_pageImage.m_lnkColor[4], Qt::LeftButton);   // Convert To Gray
             ProcessEvents();
         },
         [&] {
             QTest::mouseClick(s.m_pageImage.m_lnkColor[3], Qt::LeftButton);   // Invert Color
             ProcessEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a publication of its own element.
        doc->m_selection.clear();
        doc->m_tracker.RemoveAll();
        PropertiesPaneLink::ShowElement(doc, nullptr, false);
        ProcessEvents();
        qDeleteAll(doc->m_elements);
        doc->m_elements.clear();
        ASSERT_NO_FATAL_FAILURE(ShowSelected(c.make(), *c.page));
        CElement* element = doc->m_elements.first();
        StartClean();

        c.unchanged();
        ProcessEvents();
        EXPECT_EQ(doc->m_undo.Count(), 0);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->m_elements.first(), element);

        c.change();
        ProcessEvents();
        EXPECT_EQ(doc->m_undo.Count(), 1);
        EXPECT_TRUE(doc->IsModified());
        ASSERT_EQ(doc->m_undo[0].size(), 1);
        EXPECT_FALSE(element->SameContent(*doc->m_undo[0].first()));
    }
}

} // namespace
