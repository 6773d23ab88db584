#pragma once
// An up-down control without a buddy: two small arrow buttons (held down,
// they repeat) and the Up and Down keys. It keeps no value of its own; each
// step goes out with deltaPos, +1 for up and -1 for down, and the owner
// moves and shows its value.

#include <QWidget>

class QToolButton;

class CSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButton(QWidget* parent = nullptr);

    QToolButton* GetUpButton() const { return m_btnUp; }
    QToolButton* GetDownButton() const { return m_btnDown; }

    QSize sizeHint() const override;

signals:
    void deltaPos(int nDelta);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_btnUp = nullptr;
    QToolButton* m_btnDown = nullptr;
};
