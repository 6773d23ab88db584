#pragma once
// The Properties bar: a docking pane titled "Properties" on the right of the
// main frame. Its close box only hides it; it lives as long as the frame.

#include <QDockWidget>
#include <QSize>

class CMainFrame;

class CPropFrame : public QDockWidget {
    Q_OBJECT
public:
    // Sizes of the bar: docked in a row (top or bottom), docked in a column
    // (left or right) and floating.
    static constexpr QSize kDockedRowSize{225, 300};
    static constexpr QSize kDockedColumnSize{235, 850};
    static constexpr QSize kFloatingSize{225, 355};

    // initialKind: the element kind whose pages the pane first shows (99:
    // nothing selected).
    explicit CPropFrame(int initialKind, CMainFrame* frame);
    ~CPropFrame() override;

    // Makes the pane's content; false when it cannot be made.
    bool Create(const QString& title);

    int m_nInitialKind;
    // The pane's content (the property sheet); null before Create.
    QWidget* m_pSheet = nullptr;

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CMainFrame* m_pFrame;
};
