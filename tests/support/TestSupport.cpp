/*
 * Lets a test control and observe the program's surroundings: message box answers, the settings
 * folder, paint events, pending events, memory and mouse input. The recorders and the settings
 * scope install themselves in their constructors and undo that in their destructors, so their
 * lifetime marks the span in which they act. ClippedTexts walks a widget tree and hands labels,
 * buttons and group boxes to separate checks, which compare the space a text needs with the
 * current size.
 */
#include "TestSupport.h"

#include "app/CLumettoView.h"
#include "platform/Settings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <new>

// The responder holds this object's address, so it may stay installed only while the recorder
// lives. Queued answers are used up in order: after two calls of Answer, the third box gets the
// default for its type.
MessageBoxRecorder::MessageBoxRecorder()
{
    m_previous = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
        m_requests.append(r);
        if (!m_answers.empty()) {
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        return DefaultAnswer(r.type);
    });
}

// Puts back the responder that the constructor replaced, so nested recorders must end in the
// reverse order of their creation.
MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxResponder(std::move(m_previous));
}

PaintRecorder::PaintRecorder(QWidget* widget)
    : m_widget(widget)
{
    if (widget)
        widget->installEventFilter(this);
}

PaintRecorder::~PaintRecorder()
{
    // The pointer is a QPointer and turns null if the widget is destroyed first.
    if (m_widget)
        m_widget->removeEventFilter(this);
}

// Adds each paint event's region to the total, and returns false so that the widget still paints
// itself.
bool PaintRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::Paint)
        m_painted += static_cast<QPaintEvent*>(event)->region();
    return false;
}

QStringList MessageBoxRecorder::Texts() const
{
    QStringList out;
    for (const MessageBoxRequest& r : m_requests)
        out << r.text;
    return out;
}

ScopedSettingsFolder::ScopedSettingsFolder()
{
    Settings::UseFolder(m_dir.path());
}

// Returns to the test program's default folder, not to that of an enclosing scope. This runs
// before m_dir is destroyed, so the settings have left the folder by the time it is removed.
ScopedSettingsFolder::~ScopedSettingsFolder()
{
    Settings::UseFolder(DefaultTestSettingsFolder());
}

QString FixturePath(const QString& name)
{
#ifdef PRESSMOOR_FIXTURES
    return QStringLiteral(PRESSMOOR_FIXTURES) + QLatin1Char('/') + name;
#else
    return name;
#endif
}

void ProcessEvents()
{
    // processEvents alone does not deliver deferred deletions, hence the explicit call. A deletion
    // requested while round one handles events is carried out at the start of round two.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

#if !defined(__SANITIZE_ADDRESS__)
bool ReadUnderAddressSpaceLimit(const std::function<bool(QString&)>& read, QString& error, qint64 margin)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no /proc/self/statm");
        return false;
    }
    // The first field of statm is the total size of the address space in pages.
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    rlimit old {};
    if (pages <= 0 || getrlimit(RLIMIT_AS, &old) != 0) {
        error = QStringLiteral("the address space cannot be measured");
        return false;
    }
    rlimit limit = old;
    // Only the soft limit changes; the hard limit stays, so the old value can be restored. With
    // 50000 pages of 4096 bytes and the default margin, the limit is 204800000 + 134217728 =
    // 339017728 bytes.
    limit.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + margin);
    // A stricter limit already in force is kept rather than raised.
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < limit.rlim_cur)
        limit.rlim_cur = old.rlim_cur;
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        error = QStringLiteral("the address space cannot be limited");
        return false;
    }
    bool done = false;
    // Catching bad_alloc turns it into a failed read and lets control reach the call that restores
    // the limit.
    try {
        done = read(error);
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("out of memory");
    }
    setrlimit(RLIMIT_AS, &old);
    return done;
}
#endif

namespace {

// A caption as it is drawn: mnemonic ampersands gone, a doubled one shown once.
QString ShownCaption(const QString& text)
{
    // An ampersand is skipped and the character after it taken as it is: "&Save && Exit" gives
    // "Save & Exit". A single one at the very end has nothing after it and is kept.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QString Describe(const QWidget* w, const QString& text)
{
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + text
        + QStringLiteral("\" ") + QString::number(w->width()) + u'x' + QString::number(w->height());
}

// Without word wrap the size hint must fit both ways. With it, the height is checked at the
// current width, and the minimum width hint catches text that cannot be broken narrowly enough.
// Labels set explicitly to rich text are not judged.
bool LabelClipped(const QLabel* label)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return false;
    const QSize hint = label->sizeHint();
    if (label->wordWrap()) {
        // Broken into lines at its width, every line has room below.
        return label->heightForWidth(label->width()) > label->height()
            || label->minimumSizeHint().width() > label->width();
    }
    return hint.width() > label->width() || hint.height() > label->height();
}

// Check boxes and radio buttons are measured by their size hint, which includes the indicator.
// Button kinds other than these and push buttons, such as tool buttons, are not reported.
bool ButtonClipped(const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return false;
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return button->sizeHint().width() > button->width();
    if (!qobject_cast<const QPushButton*>(button))
        return false;
    // A push button: its caption within the frame; the style's smallest
    // button width and its spare margins do not count.
    const QFontMetrics fm = button->fontMetrics();
    // With a frame width of 2 the margins are 6, so a caption 60 wide with a 16 wide icon needs 60
    // + 6 + 16 + 4 = 86 pixels.
    const int margins = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 2;
    int need = fm.horizontalAdvance(ShownCaption(button->text())) + margins;
    if (!button->icon().isNull())
        need += button->iconSize().width() + 4;
    return need > button->width();
}

bool GroupTitleClipped(const QGroupBox* group)
{
    if (group->title().isEmpty())
        return false;
    // The option is filled by hand because QGroupBox keeps its own initStyleOption protected. The
    // check box is included when there is one, since it takes room from the title.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int need = group->fontMetrics().horizontalAdvance(ShownCaption(group->title()));
    // QRect::right() is the last column inside the rectangle, so in a group 100 wide 99 still fits
    // and 100 does not.
    return label.right() >= group->width() || need > label.width();
}

} // namespace

QStringList ClippedTexts(const QWidget* root)
{
    QStringList clipped;
    if (!root)
        return clipped;
    for (const QWidget* w : root->findChildren<const QWidget*>()) {
        // Visibility is judged relative to root, so root itself need not be shown, but the sizes
        // compared are the current ones.
        if (!w->isVisibleTo(root))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (LabelClipped(label))
                clipped << Describe(w, label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (ButtonClipped(button))
                clipped << Describe(w, button->text());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            if (GroupTitleClipped(group))
                clipped << Describe(w, group->title());
        }
    }
    return clipped;
}

bool SaveFlatPng(const QString& path, int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_Indexed8);
    // The image is null when a dimension is not positive or the memory cannot be had.
    if (image.isNull())
        return false;
    image.setColorTable({colour});
    image.fill(0);
    return image.save(path, "PNG");
}

void DragInView(CLumettoView* view, QPoint from, QPoint to)
{
    QWidget* port = view->viewport();
    const QPoint a = view->ClientLPtoDP(from);
    const QPoint b = view->ClientLPtoDP(to);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, a);
    // Multiplying before dividing keeps the steps even: an offset of (40, 20) gives (10, 5), (20,
    // 10), (30, 15) and (40, 20), so the last move lands on the release point.
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(port, a + (b - a) * i / 4);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, b);
    ProcessEvents();
}
