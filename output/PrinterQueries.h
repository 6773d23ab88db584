#pragma once
// Questions printing asks about the application's default printer settings:
// orientation, the printer chosen from the printer list, its name and its
// paper. The settings are the application's QPrinter (the one Print Setup
// configures and printing starts from).
//
// Each query comes in two forms: on given settings (nullptr standing for
// "no settings"), and on the running application's, which are filled from
// the system the first time they are asked for. With no printer installed
// the settings are a Letter sheet in portrait, so the print options work
// and no size is ever zero.

#include "output/PrintLayout.h"

#include <QSizeF>
#include <QString>

class CEnumPrinters;
class QPageSize;
class QPrinter;

namespace PrinterQueries {

// Orientations.
enum : int { kPortrait = 1, kLandscape = 2 };
// Paper units: inches or metric.
enum : int { kUnitInch = 1, kUnitMetric = 2 };
// The sheet used when there is nothing to read a size from, in inches.
constexpr float kDefaultSheetWidth = 8.5f;
constexpr float kDefaultSheetHeight = 11.0f;

// The running application's default printer settings, filled from the
// system on first use; nullptr without an application.
QPrinter* DefaultSettings();
// Fills fresh settings from the system: the queue they print to (or the
// system's default queue) with that queue's own default paper, or, with no
// queue, a Letter sheet in portrait.
void FillFromSystem(QPrinter& settings);

// 1 portrait, 2 landscape; -1 without settings.
int GetPrinterOrientation(const QPrinter* settings);
int GetPrinterOrientation();
// Writes 1 (portrait) or 2 (landscape) into the settings; other values and
// missing settings do nothing. The change holds until the program ends.
void SetPrinterOrientation(QPrinter* settings, int orientation);
void SetPrinterOrientation(int orientation);
// Makes printer index of the list the printer of the settings; false, with
// the settings unchanged, when that fails.
bool SelectPrinter(QPrinter* settings, CEnumPrinters& printers, int index);
bool SelectPrinter(int index);
// The printer the settings print to; "Failed" without settings or without
// a printer.
QString GetPrinterName(const QPrinter* settings);
QString GetPrinterName();

// The paper of the settings: width and height in inches as they lie in the
// current orientation, the paper's name and its unit (kUnitInch or
// kUnitMetric, from the paper code; the caller presets kUnitInch). Without
// settings: no name, unit as preset and the default Letter sheet.
void GetPrinterPaperInfo(const QPrinter* settings, float& width, float& height, QString& formName, int& unit);

// The size of a paper in inches, from the size it is defined by (so A4 is
// exactly 210 x 297 mm), in portrait.
QSizeF PaperInches(const QPageSize& paper);

// The name and unit of a Windows paper code (DMPAPER_*): a name for the
// paper sizes that have one, empty otherwise; the unit of every code.
void PaperCodeInfo(int code, QString& name, int& unit);

// The eight capabilities of a printer (or a preview's printer) as it is set
// up now.
PrinterCaps ReadPrinterCaps(const QPrinter& printer);

}   // namespace PrinterQueries

// The paper of the application's default printer settings (see above).
void GetPrinterPaperInfo(float& width, float& height, QString& formName, int& unit);
