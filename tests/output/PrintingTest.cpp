// Printing: which page each sheet shows, the label cells of a sheet and
// the records they take, the merged texts, crop and corner marks and the
// preview outlines, booklet sides, the page renderer of the exports, and the
// view's Print and Print Preview commands printing to a PDF file.

#include "ElementTestSupport.h"
#include "FakePrintSystem.h"
#include "PdfReading.h"
#include "TestSupport.h"

#include "app/CLumettoApp.h"
#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "elements/BasicShapes.h"
#include "elements/TextElements.h"
#include "output/CPrintDlg.h"
#include "output/DelimitedReader.h"
#include "output/PageRenderer.h"
#include "output/PrinterQueries.h"
#include "output/SheetPrinting.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A picture at 100 dots per inch: one pixel per hundredth of an inch.
QImage Sheet(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    return image;
}

// Pixels darker than mid grey inside the rectangle.
int DarkPixels(const QImage& image, const QRect& rect)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
    return n;
}

bool DarkNear(const QImage& image, int x, int y)
{
    return DarkPixels(image, QRect(x - 1, y - 1, 3, 3)) > 0;
}

template <class T>
T* TextOf(int page, ElementRect r, const QString& text, const QString& field = {})
{
    auto* e = new T(r.TopLeft(), r.BottomRight());
    e->m_nPage = page;
    e->m_strText = text;
    e->m_strDbField = field;
    e->m_bShadow = 0;
    LogFont lf = e->GetLogFont();
    lf.lfHeight = 20;
    e->SetFont(lf);
    return e;
}

// A table: row 0 the names, then one row per record; column 1 holds the
// value, present for the records marked.
QList<QStringList> Records(const QList<bool>& present)
{
    QList<QStringList> rows{{QStringLiteral("id"), QStringLiteral("name")}};
    for (int i = 0; i < present.size(); ++i)
        rows.append({QString::number(i), present[i] ? QStringLiteral("WWWW") : QString()});
    return rows;
}

struct Owned {
    QList<CElement*> elements;
    ~Owned() { qDeleteAll(elements); }
};

} // namespace

// ---------------------------------------------------------------------------
// Sheets, labels and records

TEST(SheetRules, SheetShowsPageOfItsNumber)
{
    const struct {
        int sheet, pages, page;
    } cases[] = {{1, 1, 1}, {5, 1, 1}, {1, 2, 1}, {2, 2, 2}, {3, 2, 1}, {4, 2, 2}, {7, 3, 1}, {9, 3, 3}, {4, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SheetPageNumber(c.sheet, c.pages), c.page) << c.sheet << " of " << c.pages;
}

TEST(SheetRules, MergeRunsInCyclesAndCutsOnlyTheLastSheet)
{
    // Two pages, 3 x 2 labels, 10 records (11 rows), 4 sheets.
    PrintLayout layout;
    layout.m_nRows = 3;
    layout.m_nCols = 2;
    layout.m_nPagesToPrint = 4;
    const struct {
        int sheet, labels, firstRecord;
    } cases[] = {{1, 6, 0}, {2, 6, 0}, {3, 6, 6}, {4, 4, 6}};
    for (const auto& c : cases) {
        const QList<LabelCell> cells = SheetCells(layout, c.sheet, 2, 11, 200, 100);
        ASSERT_EQ(cells.size(), c.labels) << "sheet " << c.sheet;
        for (int k = 0; k < cells.size(); ++k)
            EXPECT_EQ(cells[k].nRecord, c.firstRecord + k) << "sheet " << c.sheet;
    }
    // Without a merge every sheet is full.
    EXPECT_EQ(SheetCells(layout, 4, 2, -1, 200, 100).size(), 6);
    // No layout, no labels.
    PrintLayout none;
    EXPECT_TRUE(SheetCells(none, 1, 1, -1, 200, 100).isEmpty());
}

TEST(SheetRules, StartLabelOnFirstSheetOnly)
{
    PrintLayout layout;
    layout.m_nRows = 10;
    layout.m_nCols = 3;
    layout.m_nStartRow = 2;
    layout.m_nStartCol = 3;
    layout.m_nPagesToPrint = 3;
    const QList<LabelCell> first = SheetCells(layout, 1, 1, -1, 200, 100);
    ASSERT_EQ(first.size(), 25);
    EXPECT_EQ(first[0].nRow, 2);
    EXPECT_EQ(first[0].nCol, 3);
    EXPECT_EQ(first[1].nRow, 3);
    EXPECT_EQ(first[1].nCol, 1);
    const QList<LabelCell> second = SheetCells(layout, 2, 1, -1, 200, 100);
    ASSERT_EQ(second.size(), 30);
    EXPECT_EQ(second[0].nRecord, 25);
    EXPECT_EQ(SheetCells(layout, 3, 1, -1, 200, 100)[0].nRecord, 55);
    // The last sheet of a merge of 60 records stops at record 59.
    const QList<LabelCell> last = SheetCells(layout, 3, 1, 61, 200, 100);
    ASSERT_EQ(last.size(), 5);
    EXPECT_EQ(last.last().nRecord, 59);
}

TEST(SheetRules, CellsPlacedByGapsAndOffsets)
{
    PrintLayout layout;
    layout.m_nRows = 2;
    layout.m_nCols = 3;
    layout.m_fColGap = 0.25f;
    layout.m_fRowGap = 0.5f;
    layout.m_fLeftOffset = 0.3f;
    layout.m_fTopOffset = 0.7f;
    const QList<LabelCell> cells = SheetCells(layout, 1, 1, -1, 200, 100);
    ASSERT_EQ(cells.size(), 6);
    // Row 2, column 3: x = (200 + 25) * 2 + 30, y = (100 + 50) * 1 + 70.
    EXPECT_EQ(cells[5].nRow, 2);
    EXPECT_EQ(cells[5].nCol, 3);
    EXPECT_EQ(cells[5].rect, QRect(480, 220, 200, 100));
    EXPECT_EQ(cells[0].rect, QRect(30, 70, 200, 100));
}

// Labels of a full sheet off the paper, wholly or in part, placed from the
// paper's corner by the margins; an edge passed by two hundredths of an
// inch or less (a paper size read from a printer or converted from
// millimetres) keeps the label on it.
TEST(SheetRules, LabelsOffThePaper)
{
    const struct {
        const char* what;
        int rows, cols;
        float colGap, top, left;
        int width, height, paperWidth, paperHeight;
        int off;
    } cases[] = {
        {"quarter cards upright", 2, 2, 0, 0, 0, 425, 550, 850, 1100, 0},
        {"quarter cards across", 2, 2, 0, 0, 0, 425, 550, 1100, 850, 2},
        {"paper two hundredths short", 2, 2, 0, 0, 0, 425, 550, 848, 1098, 0},
        {"paper three hundredths short", 2, 2, 0, 0, 0, 425, 550, 847, 1100, 2},
        {"A4 page on A4 paper in points", 1, 1, 0, 0, 0, 827, 1169, 826, 1169, 0},
        {"a margin pushes the last column off", 10, 3, 0.14f, 0.5f, 0.5f, 262, 100, 850, 1100, 10},
        {"a column left of the paper", 2, 1, 0, 0, -0.1f, 300, 300, 850, 1100, 2},
        {"no size", 2, 2, 0, 0, 0, 0, 550, 850, 1100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintLayout layout;
        layout.m_nRows = c.rows;
        layout.m_nCols = c.cols;
        layout.m_fColGap = c.colGap;
        layout.m_fTopMargin = c.top;
        layout.m_fLeftMargin = c.left;
        layout.m_nStartRow = 2;           // a start label leaves the sheet whole
        layout.m_fLeftOffset = 5.0f;      // offsets are the printer's, not the paper's
        EXPECT_EQ(LabelsOffPaper(layout, c.width, c.height, c.paperWidth, c.paperHeight), c.off);
    }
    // A booklet side: two pages side by side.
    EXPECT_EQ(BookletPagesOffPaper(550, 850, 1100, 850), 0);
    EXPECT_EQ(BookletPagesOffPaper(550, 850, 850, 1100), 1);
    EXPECT_EQ(BookletPagesOffPaper(850, 1400, 1100, 850), 2);
}

TEST(SheetRules, MergedTextJoinsColumnsOfTheRecord)
{
    const QList<QStringList> records{
        {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12"},
        {"a", "b", "Ann", "Lee", "x", "12 High St", "y", "Leeds", "z", "", "", "", "Dr"},
    };
    const struct {
        const char* spec;
        const char* text;
    } cases[] = {
        {"2-5-7", "Ann 12 High St Leeds"},
        {"12-3", "Dr Lee"},
        {" 2", "Ann"},
        {"2-9", "Ann "},        // an empty value still gets its blank
        {"2-9-3", "Ann Lee"},   // trimmed before the next value
        {"2-40", "Ann "},       // no such column: nothing
        {"2x-3", "Ann Lee"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergedText(records, 1, QString::fromLatin1(c.spec)), QString::fromLatin1(c.text)) << c.spec;
    EXPECT_EQ(MergedText(records, 5, QStringLiteral("2")), QString());

    QList<QStringList> longRows{{"n"}, {QString(300, u'q')}};
    EXPECT_EQ(MergedText(longRows, 1, QStringLiteral("0")).size(), 255);
}

// ---------------------------------------------------------------------------
// Drawing sheets

TEST(SheetDrawing, CropAndCornerMarks)
{
    const struct {
        bool crop, corner;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        PrintLayout layout;
        layout.m_nRows = 2;
        layout.m_nCols = 2;
        layout.m_fRowGap = 0.5f;
        layout.m_fColGap = 0.5f;
        layout.m_fLeftMargin = 0.5f;
        layout.m_fTopMargin = 0.5f;
        layout.m_bCropMarks = c.crop;
        layout.m_bCornerMarks = c.corner;
        QImage image = Sheet(550, 350);
        QPainter g(&image);
        const PrinterCaps caps = ReadDeviceCaps(image);
        BeginSheet(g, caps);
        SheetSource source;
        source.nWidth = 200;
        source.nHeight = 100;
        PrintLabelSheet(g, source, layout, caps, 1, false);
        g.end();
        // Crop mark below column 1's first label; corner cross at its
        // bottom-right corner.
        EXPECT_EQ(DarkNear(image, 45, 150), c.crop) << c.crop << c.corner;
        EXPECT_EQ(DarkNear(image, 255, 150), c.corner) << c.crop << c.corner;
        EXPECT_EQ(DarkNear(image, 50, 45), c.crop || c.corner);
    }
}

TEST(SheetDrawing, PreviewOutlinesCellsUnlessSingleLabel)
{
    for (int grid : {1, 2}) {
        PrintLayout layout;
        layout.m_nRows = grid;
        layout.m_nCols = grid;
        QImage image = Sheet(400, 200);
        QPainter g(&image);
        const PrinterCaps caps = ReadDeviceCaps(image);
        BeginSheet(g, caps);
        SheetSource source;
        source.nWidth = 200;
        source.nHeight = 100;
        PrintLabelSheet(g, source, layout, caps, 1, true);
        g.end();
        int grey = 0;
        for (int x = 0; x < 400; ++x)
            for (int y : {0, 1, 99, 100, 101})
                if (image.pixel(x, y) != 0xFFFFFFFF)
                    ++grey;
        if (grid == 1)
            EXPECT_EQ(grey, 0);
        else
            EXPECT_GT(grey, 20);
    }
}

TEST(SheetDrawing, RecordsMergedPerLabelAndLabelsPastTheLastLeftOut)
{
    // Two pages of 2 x 1 inch; page 1 a red square and a database text
    // whose design text must never print, page 2 a plain text.
    Owned owned;
    owned.elements = {Box(1, {60, 60, 80, 80}, kRed),
                      TextOf<CDbText>(1, {50, 100, 250, 150}, QStringLiteral("WWWW"), QStringLiteral("1")),
                      TextOf<CText>(2, {50, 100, 250, 150}, QStringLiteral("WWWW"))};
    // Ten records; record i has a value unless i is 1, 4 or 8.
    QList<bool> present;
    for (int i = 0; i < 10; ++i)
        present.append(i != 1 && i != 4 && i != 8);
    const QList<QStringList> records = Records(present);
    SheetSource source;
    source.elements = owned.elements;
    source.records = &records;
    source.nRecordCount = 11;
    source.nPageCount = 2;
    source.nWidth = 200;
    source.nHeight = 100;

    PrintLayout layout;
    layout.m_nRows = 3;
    layout.m_nCols = 2;
    layout.m_nPagesToPrint = 4;
    const QString before = owned.elements[1]->m_strText;

    for (int sheet = 1; sheet <= 4; ++sheet) {
        QImage image = Sheet(400, 300);
        QPainter g(&image);
        const PrinterCaps caps = ReadDeviceCaps(image);
        BeginSheet(g, caps);
        PrintLabelSheet(g, source, layout, caps, sheet, false);
        g.end();
        const int firstRecord = sheet <= 2 ? 0 : 6;
        for (int k = 0; k < 6; ++k) {
            const int x = (k % 2) * 200;
            const int y = (k / 2) * 100;
            const bool printed = !(sheet == 4 && k >= 4);
            const bool square = image.pixel(x + 20, y + 20) == kRed;
            const int text = DarkPixels(image, QRect(x, y + 50, 200, 50));
            SCOPED_TRACE(testing::Message() << "sheet " << sheet << " label " << k);
            if (sheet % 2 == 0) {
                // Page 2: the plain text in every label printed.
                EXPECT_FALSE(square);
                EXPECT_EQ(text > 0, printed);
                continue;
            }
            EXPECT_TRUE(square);
            const int record = firstRecord + k;
            const bool hasValue = record < 10 && present[record];
            EXPECT_EQ(text > 0, hasValue);
        }
    }
    EXPECT_EQ(owned.elements[1]->m_strText, before);
    EXPECT_EQ(owned.elements[1]->m_strDbField, QStringLiteral("1"));
}

TEST(SheetDrawing, BookletSidesPaddedToFour)
{
    const struct {
        int pages;
        QList<std::pair<int, int>> sides;
    } cases[] = {
        {8, {{8, 1}, {2, 7}, {6, 3}, {4, 5}}},
        {5, {{0, 1}, {2, 0}, {0, 3}, {4, 5}}},
        {4, {{4, 1}, {2, 3}}},
        {1, {{0, 1}, {0, 0}}},
        {0, {}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(BookletSideCount(c.pages), c.sides.size()) << c.pages;
        for (int s = 0; s < c.sides.size(); ++s)
            EXPECT_EQ(BookletSidePages(s + 1, c.pages), c.sides[s]) << c.pages << " side " << s + 1;
    }

    // Side 4 of five pages: page 4 left, page 5 right.
    Owned owned;
    const QRgb colours[] = {0xFF000080, 0xFF008000, 0xFF800000, 0xFF808000, 0xFF008080};
    for (int p = 1; p <= 5; ++p)
        owned.elements.append(Box(p, {50, 50, 250, 150}, colours[p - 1]));
    SheetSource source;
    source.elements = owned.elements;
    source.nPageCount = 5;
    source.nWidth = 200;
    source.nHeight = 100;
    for (int side : {3, 4}) {
        QImage image = Sheet(400, 100);
        QPainter g(&image);
        const PrinterCaps caps = ReadDeviceCaps(image);
        BeginSheet(g, caps);
        PrintBookletSide(g, source, caps, side);
        g.end();
        const auto [left, right] = BookletSidePages(side, 5);
        EXPECT_EQ(image.pixel(100, 50), left ? colours[left - 1] : qRgb(192, 192, 192)) << side;
        EXPECT_EQ(image.pixel(300, 50), right ? colours[right - 1] : qRgb(192, 192, 192)) << side;
    }
}

// ---------------------------------------------------------------------------
// The page renderer of the exports

TEST(PageRendererTest, DrawsThePageWithoutDatabaseTexts)
{
    Owned owned;
    owned.elements = {Box(1, {50, 50, 70, 70}, kRed),
                      TextOf<CDbText>(1, {50, 100, 250, 150}, QStringLiteral("WWWW"), QStringLiteral("1")),
                      Box(2, {100, 60, 140, 90}, kRed)};
    QImage image = RenderPageToImage(owned.elements, 1, 250, 150, 1);
    ASSERT_EQ(image.size(), QSize(250, 150));
    EXPECT_EQ(image.pixel(10, 10), kRed);
    EXPECT_EQ(image.pixel(60, 20), 0xFFFFFFFF);   // page 2's box left out
    EXPECT_EQ(DarkPixels(image, QRect(0, 50, 250, 50)), 0);

    // The same place with a plain text shows it.
    owned.elements.append(TextOf<CText>(1, {50, 100, 250, 150}, QStringLiteral("WWWW")));
    image = RenderPageToImage(owned.elements, 1, 250, 150, 1);
    EXPECT_GT(DarkPixels(image, QRect(0, 50, 250, 50)), 0);

    // Reduced: half the size, the box half as big.
    image = RenderPageToImage(owned.elements, 1, 250, 150, 2);
    EXPECT_EQ(image.size(), QSize(125, 75));
    EXPECT_EQ(image.pixel(8, 8), kRed);
    EXPECT_EQ(image.pixel(14, 14), 0xFFFFFFFF);
    EXPECT_EQ(ThumbnailReduction(300), 1);
    EXPECT_EQ(ThumbnailReduction(1100), 3);
}

// A hatch's cell is a size on the page, 8 x 8 hundredths of an inch, however
// finely the page is drawn: a grid hatch shows as many lines across a 3 inch
// rectangle in the print options' thumbnail (reduced by 2), in pictures and
// PDF pages of 100 to 600 dpi and on printed sheets of 100 and 300 dpi.
TEST(PageRendererTest, HatchCellsKeepTheirSizeOnThePage)
{
    Owned owned;
    owned.elements = {GridHatchBox(1, {150, 150, 450, 250})};   // (1, 1) to (4, 2) inch on the page
    const int width = 500;
    const int height = 300;
    const auto rendered = [&](qreal scale) {
        QImage image(int(width * scale), int(height * scale), QImage::Format_RGB888);
        QPainter painter(&image);
        RenderPage(painter, owned.elements, 1, scale);
        return image;
    };
    const auto printed = [&](int dpi) {
        QImage image = Sheet(width * dpi / 100, height * dpi / 100);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        QPainter g(&image);
        const PrinterCaps caps = ReadDeviceCaps(image);
        BeginSheet(g, caps);
        SheetSource source;
        source.elements = owned.elements;
        source.nPageCount = 1;
        source.nWidth = width;
        source.nHeight = height;
        PrintLayout layout;
        layout.m_nRows = 1;
        layout.m_nCols = 1;
        PrintLabelSheet(g, source, layout, caps, 1, false);
        g.end();
        return image;
    };
    const struct {
        const char* name;
        QImage image;
        qreal scale;   // pixels per hundredth of an inch
    } cases[] = {
        {"page at 100 dpi", rendered(1), 1},
        {"thumbnail", RenderPageToImage(owned.elements, 1, width, height, 2), 0.5},
        {"page at 200 dpi", rendered(2), 2},
        {"page at 300 dpi", rendered(3), 3},
        {"page at 600 dpi", rendered(6), 6},
        {"sheet at 100 dpi", printed(100), 1},
        {"sheet at 300 dpi", printed(300), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect box(QPointF(100 * c.scale, 100 * c.scale).toPoint(),
                        QPointF(400 * c.scale, 200 * c.scale).toPoint() - QPoint(1, 1));
        // 300 hundredths of an inch hold 37 or 38 cells of 8, as the grid
        // falls.
        EXPECT_NEAR(GridLinesAcross(c.image, box), 37.5, 0.5);
    }
}

// ---------------------------------------------------------------------------
// The view's print commands

namespace {

int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString data = QString::fromLatin1(file.readAll());
    return int(data.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

struct ViewPrinting : ::testing::Test {
    ScopedSettingsFolder settings;
    CLumettoApp app;
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    std::unique_ptr<CLumettoView> view;
    QTemporaryDir dir;
    QString pdf;
    DialogResponder previous;
    // Dialogs seen, by class.
    QStringList dialogs;
    QString pagesToPrint = QStringLiteral("4");
    bool acceptPrint = true;
    // What the print dialog does to the printer it was given, if anything.
    std::function<void(QPrinter&)> printDialogChanges;
    int previewPages = -1;
    bool printFromPreview = false;
    // The preview as it shows its first page whole, when asked for.
    bool shootPreview = false;
    QImage previewShot;
    // Dialogs that ran on their own, past the program's dialog seam: named
    // here and answered OK at once, so that they cannot block and what they
    // would do shows.
    QStringList strayDialogs;
    QTimer strayWatch;

    ViewPrinting()
    {
        view = std::make_unique<CLumettoView>(&doc);
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter* printer = PrinterQueries::DefaultSettings();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        previous = SetDialogResponder([this](QDialog& d) {
            if (auto* options = qobject_cast<CPrintDlg*>(&d)) {
                dialogs << QStringLiteral("options");
                TypeInto(options->PagesEdit(), pagesToPrint);
                options->OnOK();
                return d.result();
            }
            if (auto* print = qobject_cast<QPrintDialog*>(&d)) {
                dialogs << QStringLiteral("print");
                if (printDialogChanges)
                    printDialogChanges(*print->printer());
                return int(acceptPrint ? QDialog::Accepted : QDialog::Rejected);
            }
            if (qobject_cast<QPrintPreviewDialog*>(&d)) {
                dialogs << QStringLiteral("preview");
                if (auto* widget = d.findChild<QPrintPreviewWidget*>()) {
                    if (shootPreview) {
                        d.resize(1000, 600);
                        widget->setZoomMode(QPrintPreviewWidget::FitInView);
                    }
                    widget->updatePreview();
                    previewPages = widget->pageCount();
                    if (shootPreview) {
                        ProcessEvents();
                        previewShot = widget->grab().toImage();
                    }
                }
                if (printFromPreview) {
                    // The preview's own print button, as its toolbar shows it.
                    for (QAction* action : d.findChildren<QAction*>())
                        if (action->text() == QStringLiteral("Print") && action->isVisible()) {
                            action->trigger();
                            break;
                        }
                    ProcessEvents();
                    return d.isVisible() ? int(QDialog::Rejected) : d.result();
                }
                return int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        });
        strayWatch.setInterval(50);
        QObject::connect(&strayWatch, &QTimer::timeout, [this]() {
            if (auto* stray = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                strayDialogs << QString::fromLatin1(stray->metaObject()->className());
                stray->accept();
            }
        });
        strayWatch.start();
        doc.m_nWidth = 200;
        doc.m_nHeight = 100;
        doc.m_nPageCount = 2;
        view->m_printLayout.m_nRows = 3;
        view->m_printLayout.m_nCols = 2;
    }
    ~ViewPrinting() override
    {
        SetDialogResponder(previous);
        view.reset();
    }
};

} // namespace

TEST_F(ViewPrinting, DatabaseTextChecksStopTheCommands)
{
    const struct {
        int command;
        const char* field;
        bool dataSource;
        const char* message;   // empty: the dialogs run
    } cases[] = {
        {Cmd::ID_FILE_PRINT, "", true, "Data column not set!!"},
        {Cmd::ID_FILE_PRINT, "1", false, "Please set a data source\n"},
        {Cmd::ID_FILE_PRINT_PREVIEW, "", false, "Please set a data-source\n"},
        {Cmd::ID_FILE_PRINT_PREVIEW, "", true, ""},
    };
    for (const auto& c : cases) {
        qDeleteAll(doc.m_elements);
        doc.m_elements = {TextOf<CDbText>(1, {50, 50, 150, 100}, QStringLiteral("x"), QString::fromLatin1(c.field))};
        doc.m_nRecordCount = c.dataSource ? 2 : -1;
        doc.m_nFieldCount = 2;
        doc.m_ppRecords = c.dataSource ? Records({true}) : QList<QStringList>{};
        boxes.Clear();
        dialogs.clear();
        EXPECT_TRUE(view->RouteCommand(c.command));
        if (*c.message) {
            ASSERT_EQ(boxes.Texts().size(), 1) << c.message;
            EXPECT_TRUE(boxes.Texts()[0].contains(QString::fromLatin1(c.message))) << boxes.Texts()[0].toStdString();
            EXPECT_TRUE(dialogs.isEmpty());
        } else {
            EXPECT_TRUE(boxes.Texts().isEmpty());
            EXPECT_EQ(dialogs, (QStringList{"options", "preview"}));
        }
    }
}

TEST_F(ViewPrinting, PrintWritesEverySheetAndLeavesTheDesignAlone)
{
    auto* db = TextOf<CDbText>(1, {50, 100, 250, 150}, QStringLiteral("Name"), QStringLiteral("1"));
    doc.m_elements = {Box(1, {60, 60, 80, 80}, kRed), db, TextOf<CText>(2, {50, 50, 250, 150}, "Back")};
    doc.m_ppRecords = Records(QList<bool>(10, true));
    doc.m_nRecordCount = 11;
    doc.m_nFieldCount = 2;
    view->SetZoom(2.0f);
    doc.m_selection = {db};

    view->OnFilePrint();

    EXPECT_EQ(dialogs, (QStringList{"options", "print"}));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 4);
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_EQ(view->m_printLayout.m_nPagesToPrint, 4);
    EXPECT_EQ(view->m_printLayout.m_nRows, 3);
    EXPECT_EQ(view->m_printLayout.m_nCols, 2);
    EXPECT_FLOAT_EQ(view->GetZoom(), 2.0f);
    EXPECT_EQ(db->m_strText, QStringLiteral("Name"));
    EXPECT_EQ(db->m_strDbField, QStringLiteral("1"));
    EXPECT_EQ(db->m_rect, ElementRect(50, 100, 250, 150));
}

TEST_F(ViewPrinting, CancelledPrintDialogPrintsNothing)
{
    doc.m_elements = {Box(1, {60, 60, 80, 80}, kRed)};
    acceptPrint = false;
    view->OnFilePrint();
    EXPECT_EQ(dialogs, (QStringList{"options", "print"}));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ViewPrinting, PreviewShowsSheetsAndBookletSides)
{
    doc.m_elements = {Box(1, {60, 60, 80, 80}, kRed)};
    pagesToPrint = QStringLiteral("3");
    view->OnFilePrintPreview();
    EXPECT_EQ(previewPages, 3);

    // A booklet of five pages: four sides, whatever the sheet count.
    doc.m_nCategory = 5;
    doc.m_nPageCount = 5;
    previewPages = -1;
    view->OnFilePrintPreview();
    EXPECT_EQ(previewPages, 4);
    EXPECT_EQ(view->m_printLayout.m_nPagesToPrint, 5);
}

// An element that sticks out past the sheet is cut at the sheet's edge, as
// on paper: the grey beyond the sheet shows nothing of it.
TEST_F(ViewPrinting, PreviewCutsElementsAtTheSheetsEdge)
{
    // One label at the sheet's corner: a text, which clips its own drawing
    // to its frame, then a red band from the label's middle to 20 inches
    // right of it.
    view->m_printLayout.m_nRows = 1;
    view->m_printLayout.m_nCols = 1;
    doc.m_nPageCount = 1;
    doc.m_elements = {TextOf<CText>(1, {60, 60, 140, 90}, QStringLiteral("Title")),
                      Box(1, {150, 70, 2150, 130}, kRed)};
    pagesToPrint = QStringLiteral("1");
    shootPreview = true;
    view->OnFilePrintPreview();
    ASSERT_FALSE(previewShot.isNull());

    // The sheet: the white there is (the band stops short of its top and
    // bottom, so its whole width shows white).
    const auto white = [](QRgb p) { return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245; };
    const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    QRect sheet;
    int redOnSheet = 0;
    for (int y = 0; y < previewShot.height(); ++y)
        for (int x = 0; x < previewShot.width(); ++x)
            if (white(previewShot.pixel(x, y)))
                sheet |= QRect(x, y, 1, 1);
    ASSERT_GT(sheet.width(), 100);
    ASSERT_LT(sheet.right(), previewShot.width() - 50);   // grey to the right of it
    int redBeyond = 0;
    for (int y = 0; y < previewShot.height(); ++y)
        for (int x = 0; x < previewShot.width(); ++x) {
            if (!red(previewShot.pixel(x, y)))
                continue;
            if (x > sheet.right() + 1 || y > sheet.bottom() + 1)
                ++redBeyond;
            else
                ++redOnSheet;
        }
    EXPECT_GT(redOnSheet, 0);
    EXPECT_EQ(redBeyond, 0);
}

// Grey pixels: the preview's dotted cell outlines, where they are drawn.
int GreyPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
            if (hi < 235 && hi - lo < 40)
                ++n;
        }
    return n;
}

TEST_F(ViewPrinting, PrintingFromThePreviewIsFilePrint)
{
    // A red square in each of six labels: the preview outlines the cells,
    // the paper does not.
    doc.m_elements = {Box(1, {60, 60, 80, 80}, kRed)};
    doc.m_nPageCount = 1;
    pagesToPrint = QStringLiteral("1");
    printFromPreview = true;
    view->OnFilePrintPreview();
    EXPECT_TRUE(strayDialogs.isEmpty()) << strayDialogs.join(u'|').toStdString();
    // The preview closes; File > Print runs its print options and its
    // print dialog.
    EXPECT_EQ(dialogs, (QStringList{"options", "preview", "options", "print"}));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const QImage sheet = PdfPageImage(pdf, 1, 100);
    ASSERT_FALSE(sheet.isNull());
    // The printer's margins may shift the labels; the squares are there.
    int red = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) == kRed)
                ++red;
    EXPECT_GT(red, 6 * 300);
    EXPECT_EQ(GreyPixels(sheet), 0);
}

TEST_F(ViewPrinting, PrintingFromThePreviewMakesFilePrintsChecks)
{
    // A database text with no data column: the preview shows it, printing
    // refuses with File > Print's message and prints nothing.
    doc.m_elements = {TextOf<CDbText>(1, {50, 50, 250, 150}, QStringLiteral("<<TextFromDB>>"))};
    doc.m_nPageCount = 1;
    doc.m_ppRecords = Records({true, true});
    doc.m_nRecordCount = 3;
    doc.m_nFieldCount = 2;
    pagesToPrint = QStringLiteral("1");
    printFromPreview = true;
    view->OnFilePrintPreview();
    EXPECT_TRUE(strayDialogs.isEmpty()) << strayDialogs.join(u'|').toStdString();
    if (QFile::exists(pdf)) {
        ADD_FAILURE() << "printed";
        for (const PdfWord& word : PdfWords(pdf))
            EXPECT_NE(word.text, QStringLiteral("<<TextFromDB>>"));
    }
    EXPECT_EQ(dialogs, (QStringList{"options", "preview"}));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Data column not set!!")));
}

TEST_F(ViewPrinting, ADataSourceWithoutRecordsPrintsNothing)
{
    // Only the column names, or nothing at all.
    for (const char* csv : {"id,name\n", ""}) {
        SCOPED_TRACE(csv);
        MailMergeTable table;
        table.m_nRecordCount = 0;
        if (*csv) {
            ASSERT_EQ(DelimitedReader::ReadText(QString::fromLatin1(csv), QStringLiteral(","), true, table),
                      DelimitedReader::ReadResult::Ok);
        }
        doc.m_ppRecords = table.m_ppRecords;
        doc.m_nRecordCount = table.m_nRecordCount;
        doc.m_nFieldCount = table.m_nFieldCount;
        qDeleteAll(doc.m_elements);
        doc.m_elements = {TextOf<CDbText>(1, {50, 50, 250, 150}, QStringLiteral("x"), QStringLiteral("1"))};
        boxes.Clear();
        dialogs.clear();

        view->OnFilePrint();
        EXPECT_EQ(boxes.Texts(),
                  QStringList{QStringLiteral("The data source holds no records. There is nothing to print.")});
        EXPECT_TRUE(dialogs.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));

        // The preview still shows the layout.
        boxes.Clear();
        view->OnFilePrintPreview();
        EXPECT_TRUE(boxes.Texts().isEmpty());
        EXPECT_EQ(dialogs, (QStringList{"options", "preview"}));
    }

    // A booklet merges no records: its pages print all the same.
    doc.m_nCategory = 5;
    boxes.Clear();
    dialogs.clear();
    view->OnFilePrint();
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs, (QStringList{"options", "print"}));
    EXPECT_EQ(PdfPageCount(pdf), BookletSideCount(doc.m_nPageCount));
}

// Quarter cards, 2 x 2 on a Letter sheet, merged with ten records, each
// shown near the foot of its card: the print options lay them out upright,
// where the grid fits, and the three sheets of the PDF show every record
// once on the paper, without a warning.
TEST_F(ViewPrinting, MergedQuarterCardsPrintEveryRecord)
{
    doc.m_nCategory = 7;   // postcards
    doc.m_nWidth = 425;
    doc.m_nHeight = 550;
    doc.m_nPageCount = 1;
    view->m_printLayout = PrintLayout();   // none chosen: the card sheet's grid
    QList<QStringList> records{{QStringLiteral("id"), QStringLiteral("name")}};
    QStringList names;
    for (int i = 1; i <= 10; ++i) {
        names << QStringLiteral("Card%1").arg(i, 2, 10, QLatin1Char('0'));
        records.append({QString::number(i), names.last()});
    }
    doc.m_ppRecords = records;
    doc.m_nRecordCount = int(records.size());
    doc.m_nFieldCount = 2;
    doc.m_elements = {TextOf<CDbText>(1, {100, 450, 400, 550}, QStringLiteral("Name"), QStringLiteral("1"))};
    pagesToPrint = QStringLiteral("3");

    view->OnFilePrint();

    EXPECT_EQ(dialogs, (QStringList{"options", "print"}));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(PrinterQueries::GetPrinterOrientation(), PrinterQueries::kPortrait);
    EXPECT_EQ(view->m_printLayout.m_nRows, 2);
    EXPECT_EQ(view->m_printLayout.m_nCols, 2);
    ASSERT_EQ(PdfPageCount(pdf), 3);
    // The paper in points, from the first page drawn at 72 dots per inch.
    const QRectF paper(QPointF(0, 0), QSizeF(PdfPageImage(pdf, 1, 72).size()));
    ASSERT_FALSE(paper.isEmpty());
    QStringList printed;
    for (const PdfWord& word : PdfWords(pdf))
        if (word.text.startsWith(QStringLiteral("Card")) && paper.contains(word.box))
            printed << word.text;
    printed.sort();
    EXPECT_EQ(printed, names);
}

TEST_F(ViewPrinting, EachJobCarriesThePublicationsName)
{
    doc.m_elements = {Box(1, {60, 60, 80, 80}, kRed)};
    pagesToPrint = QStringLiteral("1");
    for (const char* title : {"Spring Fair.kvdf", "Untitled2"}) {
        doc.SetTitle(QString::fromLatin1(title));
        view->OnFilePrint();
        EXPECT_EQ(PrinterQueries::DefaultSettings()->docName(), QString::fromLatin1(title));
        EXPECT_EQ(PdfPageCount(pdf), 1);
    }
}

TEST_F(ViewPrinting, ThePaperTheOptionsShowIsThePaperPrintedOn)
{
    // Legal chosen in Page Setup; the print dialog, as it closes, puts the
    // queue's default paper back (Letter, across): the sheets still print
    // on Legal, upright, as the print options showed.
    doc.m_elements = {Box(1, {60, 60, 80, 80}, kRed)};
    doc.m_nPageCount = 1;
    pagesToPrint = QStringLiteral("1");
    PrinterQueries::DefaultSettings()->setPageSize(QPageSize(QPageSize::Legal));
    printDialogChanges = [](QPrinter& printer) {
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
    };
    view->OnFilePrint();
    EXPECT_EQ(dialogs, (QStringList{"options", "print"}));
    EXPECT_EQ(doc.m_nSheetWidth, 850);
    EXPECT_EQ(doc.m_nSheetHeight, 1400);
    const QImage sheet = PdfPageImage(pdf, 1, 72);
    EXPECT_EQ(sheet.size(), QSize(612, 1008));
}

TEST_F(ViewPrinting, QueuesThatCannotTakeTheJobAreNamed)
{
    doc.m_elements = {Box(1, {60, 60, 80, 80}, kRed)};
    pagesToPrint = QStringLiteral("1");
    FakePrintSystem system;
    system.Add(QStringLiteral("Office"), QPageSize::Letter);
    system.Add(QStringLiteral("Paused"), QPageSize::Letter).state = PrintQueueInfo::kPaused;
    system.Add(QStringLiteral("Closed"), QPageSize::Letter).bAcceptingJobs = false;
    system.Add(QStringLiteral("Gone"), QPageSize::Letter);
    const struct {
        const char* queue;
        const char* refusal;   // what the system says of the job
        bool bPrinted;         // the sheets were drawn and sent
        const char* message;   // empty: none
    } cases[] = {
        {"Office", "", true, ""},
        {"Paused", "", true,
         "The job went to the printer \"Paused\", which is paused: it waits in the queue until the printer is "
         "resumed."},
        {"Closed", "", false, "The printer \"Closed\" does not accept jobs at present, so nothing was printed."},
        {"Office", "Destination \"Office\" is not accepting jobs.", true,
         "The printer \"Office\" refused the job, so nothing was printed.\n\n"
         "Destination \"Office\" is not accepting jobs."},
        // Deleted, or the printing system stopped, after it was chosen.
        {"Gone", "", false,
         "The printer \"Gone\" is not available, so nothing was printed.\n\n"
         "It is no longer set up, or the printing system is not running."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        const QString name = QString::fromLatin1(c.queue);
        QFile::remove(pdf);
        boxes.Clear();
        system.RefuseJobs(QString::fromLatin1(c.refusal));
        ASSERT_TRUE(system.UseQueue(*PrinterQueries::DefaultSettings(), name));
        if (name == QStringLiteral("Gone"))
            system.Remove(name);
        view->OnFilePrint();
        EXPECT_EQ(QFile::exists(pdf), c.bPrinted);
        if (*c.message)
            EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(c.message)});
        else
            EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();
    }
}
