/*
 * Reads and changes the paper, orientation and printer of a QPrinter, chiefly the one the running
 * application holds. The short forms that work on the application's settings get them from
 * DefaultSettings, which fills them from the printing system once, and pass them to the longer
 * form that does the work. A null settings pointer is a normal case there: it gives a fixed answer
 * or no change. Sheet sizes are worked out in inches from the size Qt defines a paper by, while
 * the unit shown to the user comes from the paper's Windows code.
 */
#include "output/PrinterQueries.h"

#include "app/CLumettoApp.h"
#include "output/CEnumPrinters.h"
#include "output/PrintQueue.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QVariant>

namespace PrinterQueries {

namespace {

// Marks the application whose settings were filled from the system.
constexpr char kSettingsFilled[] = "defaultPrinterSettingsFilled";

// One row of the table below. The unit is stored with the code because it is reported on its own,
// apart from the size, which is always given in inches.
struct PaperName {
    int code;
    const char* name;
    int unit;
};

// Windows paper codes with a name of their own.
constexpr PaperName kPaperNames[] = {
    {1, "LETTER", kUnitInch},
    {2, "LETTER SMALL", kUnitInch},
    {3, "TABLOID", kUnitInch},
    {4, "LEDGER", kUnitInch},
    {6, "STATEMENT", kUnitInch},
    {7, "EXECUTIVE", kUnitInch},
    {8, "A3", kUnitMetric},
    {9, "A4", kUnitMetric},
    {10, "A4", kUnitMetric},
    {11, "A5", kUnitMetric},
    {12, "B4", kUnitMetric},
    {13, "B5", kUnitMetric},
    {15, "Quarto", kUnitMetric},
    {16, "10X14", kUnitInch},
    {17, "11X17", kUnitInch},
    {18, "NOTE", kUnitInch},
    {19, "ENVELOPE#9", kUnitInch},
    {20, "ENVELOPE#10", kUnitInch},
    {21, "ENVELOPE#11", kUnitInch},
    {22, "ENVELOPE#12", kUnitInch},
    {23, "ENVELOPE#14", kUnitInch},
    {27, "Env. DL", kUnitMetric},
    {28, "Env. C5", kUnitMetric},
    {29, "Env. C3", kUnitMetric},
    {30, "Env. C4", kUnitMetric},
    {31, "Env. C6", kUnitMetric},
    {32, "Env. C65", kUnitMetric},
    {33, "Env. B4", kUnitMetric},
    {34, "Env. B5", kUnitMetric},
    {35, "Env. B6", kUnitMetric},
    {36, "Env. Italy", kUnitMetric},
    {37, "ENVELOPE MONARCH", kUnitInch},
    {38, "ENVELOPE PERSONAL", kUnitInch},
    {39, "FANFOLD US", kUnitInch},
    {40, "FANFOLD STD GERMAN", kUnitInch},
    {41, "FANFOLD LEGAL GERMAN", kUnitInch},
};

// Metric codes without a name of their own.
bool IsUnnamedMetricCode(int code)
{
    switch (code) {
    case 42: case 43: case 47: case 55: case 57: case 58:
        return true;
    default:
        return code >= 60 && code <= 68;
    }
}

}   // namespace

// Divides the defining size by the units in an inch, so nothing is rounded on the way: A4 is 210 x
// 297 mm, and 210 / 25.4 gives about 8.268 inches.
QSizeF PaperInches(const QPageSize& paper)
{
    const QSizeF size = paper.definitionSize();
    switch (paper.definitionUnits()) {
    case QPageSize::Inch: return size;
    case QPageSize::Millimeter: return size / 25.4;
    case QPageSize::Point: return size / 72.0;
    // Papers defined in less common units go through points, 72 to the inch, at the price of Qt's
    // rounding to points.
    default: return paper.size(QPageSize::Point) / 72.0;
    }
}

QPrinter* DefaultSettings()
{
    CLumettoApp* app = AfxGetApp();
    if (!app)
        return nullptr;
    QPrinter* settings = app->GetPrinter();
    // The mark is a property on the application object, so it lasts as long as the settings do.
    // Without it each call would fill them again and undo a paper, orientation or printer chosen
    // since.
    if (settings && !app->property(kSettingsFilled).toBool()) {
        FillFromSystem(*settings);
        app->setProperty(kSettingsFilled, true);
    }
    return settings;
}

void FillFromSystem(QPrinter& settings)
{
    // The queue the settings print to, or else the system's default queue;
    // its own default paper from the start, not the paper the settings
    // happen to begin with. Without a queue, the settings print to a file
    // on a Letter sheet.
    PrintSystem& system = ThePrintSystem();
    QString queue = system.QueueOf(settings);
    if (queue.isEmpty()) {
        // The default queue counts only when UseQueue accepts it. If it is refused, queue stays
        // empty and the Letter branch below applies, the same as when there is no default.
        const QString byDefault = system.DefaultQueueName();
        if (!byDefault.isEmpty() && system.UseQueue(settings, byDefault))
            queue = byDefault;
    }
    if (queue.isEmpty()) {
        settings.setPageSize(QPageSize(QPageSize::Letter));
        settings.setPageOrientation(QPageLayout::Portrait);
        return;
    }
    // Describe is asked only once the settings point at a queue. A queue that names no paper
    // leaves the settings' paper as it was.
    PrintQueue::TakeDefaultPaper(settings, system.Describe(queue));
}

int GetPrinterOrientation(const QPrinter* settings)
{
    if (!settings)
        return -1;
    return settings->pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
}

int GetPrinterOrientation()
{
    return GetPrinterOrientation(DefaultSettings());
}

void SetPrinterOrientation(QPrinter* settings, int orientation)
{
    if (!settings)
        return;
    // Both values are tested by name, so a -1 read earlier from missing settings can be passed
    // back without changing anything.
    if (orientation == kPortrait)
        settings->setPageOrientation(QPageLayout::Portrait);
    else if (orientation == kLandscape)
        settings->setPageOrientation(QPageLayout::Landscape);
}

void SetPrinterOrientation(int orientation)
{
    SetPrinterOrientation(DefaultSettings(), orientation);
}

bool SelectPrinter(QPrinter* settings, CEnumPrinters& printers, int index)
{
    if (!settings)
        return false;
    return printers.SetNewPrinter(*settings, index);
}

bool SelectPrinter(int index)
{
    CLumettoApp* app = AfxGetApp();
    if (!app)
        return false;
    // The settings are filled before the printer is chosen, so a later first call to
    // DefaultSettings cannot replace the choice.
    return SelectPrinter(DefaultSettings(), app->m_printers, index);
}

QString GetPrinterName(const QPrinter* settings)
{
    if (!settings)
        return QStringLiteral("Failed");
    // The queue name comes first; the name held by the QPrinter itself serves when the system
    // reports no queue.
    QString name = ThePrintSystem().QueueOf(*settings);
    if (name.isEmpty())
        name = settings->printerName();
    return name.isEmpty() ? QStringLiteral("Failed") : name;
}

QString GetPrinterName()
{
    return GetPrinterName(DefaultSettings());
}

void PaperCodeInfo(int code, QString& name, int& unit)
{
    name.clear();
    // Leaves at the first match, so the line after the loop is reached only by codes without a
    // row, whose name stays empty.
    for (const PaperName& paper : kPaperNames) {
        if (paper.code == code) {
            name = QString::fromLatin1(paper.name);
            unit = paper.unit;
            return;
        }
    }
    // Code 42 gives an empty name and metric, while code 5, in neither list, gives an empty name
    // and inches.
    unit = IsUnnamedMetricCode(code) ? kUnitMetric : kUnitInch;
}

void GetPrinterPaperInfo(const QPrinter* settings, float& width, float& height, QString& formName, int& unit)
{
    // 1. Nothing known yet.
    formName.clear();
    QString fallbackName;
    // The outputs get usable values before the first return. The unit is left alone here, so
    // without a valid paper the caller's preset stands.
    width = kDefaultSheetWidth;
    height = kDefaultSheetHeight;
    if (!settings)
        return;

    // 2. The paper's name, and what its code says.
    const QPageLayout layout = settings->pageLayout();
    const QPageSize paper = layout.pageSize();
    if (paper.isValid()) {
        formName = paper.name();
        PaperCodeInfo(paper.windowsId(), fallbackName, unit);
    }

    // 3. The whole sheet as it lies, in inches, from the paper's own size
    // (A4 is 210 x 297 mm, not the inches rounded to hundredths); never a
    // zero size.
    const QSizeF sheet = paper.isValid() ? PaperInches(paper) : QSizeF();
    // An invalid paper gives a default QSizeF, whose sides are negative, so this test also keeps
    // the default sheet in that case.
    if (sheet.width() > 0.0 && sheet.height() > 0.0) {
        width = float(sheet.width());
        height = float(sheet.height());
    }
    // The swap comes last so that it turns the default sheet too: 8.5 x 11 becomes 11 x 8.5 in
    // landscape.
    if (layout.orientation() == QPageLayout::Landscape)
        std::swap(width, height);

    // 4. A paper without a name of its own takes the code's.
    if (formName.isEmpty())
        formName = fallbackName;
}

// Sizes and offsets are in device pixels at the printer's present resolution, so the result must
// be read again after the paper, orientation or resolution changes.
PrinterCaps ReadPrinterCaps(const QPrinter& printer)
{
    PrinterCaps caps;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    caps.nPhysicalWidth = qRound(paper.width());
    caps.nPhysicalHeight = qRound(paper.height());
    caps.nWidthMM = printer.widthMM();
    caps.nHeightMM = printer.heightMM();
    // The offset is the distance from the sheet's edge to the printable area: a page starting at
    // 100 on paper starting at 0 gives 100.
    caps.nPhysicalOffsetX = qRound(page.left() - paper.left());
    caps.nPhysicalOffsetY = qRound(page.top() - paper.top());
    caps.nLogPixelsX = printer.logicalDpiX();
    caps.nLogPixelsY = printer.logicalDpiY();
    return caps;
}

}   // namespace PrinterQueries

void GetPrinterPaperInfo(float& width, float& height, QString& formName, int& unit)
{
    PrinterQueries::GetPrinterPaperInfo(PrinterQueries::DefaultSettings(), width, height, formName, unit);
}
