/*
 * Declares the About dialog, whose label pointers refer to children that Qt deletes.
 */
#pragma once
// Help > About Pressmoor.

#include <QDialog>

class CLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    CLabel* m_title;     // 1088
    CLabel* m_webLink;   // 1040
    CLabel* m_notice;    // 1039
};
