#include "elements/ImageEffectDispatcher.h"

#include "elements/ImageEffectDispatch.h"
#include "elements/CQdImage.h"
#include "elements/ImageFilters.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <new>
#include <utility>

namespace {

const QString kImageProcessingErrorText = QStringLiteral(
    "IMAGE PROCESSING: Unexpected Error occurred... \nPlease close and re-open the application and try again!");

// The shadow behind a cut edge: colour (RGB value), offset and blur level.
constexpr quint32 kEdgeShadowColor = 0x006F6F6F;   // RGB(111, 111, 111)
constexpr int kEdgeShadowOffset = 5;
constexpr int kEdgeShadowBlur = 2;

// The convolution kernels of the one-step effects.
constexpr int kBlurKernel[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kSharpenKernel[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
constexpr int kSharpenStrongKernel[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};

EdgeEffectCompositor& EdgeCompositor()
{
    static EdgeEffectCompositor compositor;
    return compositor;
}

bool IsEdgeCut(int nCode)
{
    return nCode >= kEffectTornEdges && nCode <= kEffectWaveEdges;
}

// The effects whose filters can read their pixels from another picture
// (CImageFilter::m_pSource).
bool ReadsFromASource(int nCode)
{
    switch (nCode) {
    case kEffectBrightness:
    case kEffectContrast:
    case kEffectColorBalance:
    case kEffectInvert:
    case kEffectGrayscale:
    case kEffectThreshold:
    case kEffectSolarize:
    case kEffectEmboss:
    case kEffectFadeEdgesPlain:
    case kEffectFadeEdges:
    case kEffectBevel:
        return true;
    default:
        return false;
    }
}

bool BackupFitsThePicture(const CQdImage& picture)
{
    const QSize size(picture.m_nWidth, picture.m_nHeight);
    return !picture.m_pBackup.isNull() && picture.m_pBackup.format() == QImage::Format_ARGB32
        && picture.m_pImage.format() == QImage::Format_ARGB32 && picture.m_pBackup.size() == size
        && picture.m_pImage.size() == size;
}

// Torn, Saw, Shark and Wave: the compositor cuts the pixels, and the
// picture keeps the top-left pixels of its own size. The pixels are handed
// over rather than shared, so a compositor that cuts in place writes them
// without a copy; they come back if it fails.
void CutEdges(CQdImage& picture, int nCode, const ImageEffectParams& params, QWidget* pView)
{
    const EdgeEffectCompositor compositor = EdgeCompositor();
    if (!compositor)
        return;
    const bool translucent = picture.m_nOpacity < 255;
    if (translucent)
        picture.ResetAlpha();
    const QSize size = picture.m_pImage.size();
    const bool handOver = size == QSize(picture.m_nWidth, picture.m_nHeight)
        && picture.m_pImage.format() == QImage::Format_ARGB32;
    QImage bitmap = handOver ? std::move(picture.m_pImage) : picture.m_pImage;
    try {
        compositor(pView, bitmap, nCode, params.nValue1, params.SideMask(), params.clrBack, params.bEdgeShadow,
                   kEdgeShadowColor, kEdgeShadowOffset, kEdgeShadowOffset, kEdgeShadowBlur);
    } catch (...) {
        if (handOver)
            picture.m_pImage = std::move(bitmap);
        throw;
    }
    if (handOver && bitmap.size() == size && bitmap.format() == QImage::Format_ARGB32) {
        picture.m_pImage = std::move(bitmap);
    } else if (handOver) {
        // A bitmap of another size: the top-left pixels of the picture's
        // own size, on transparency where it is smaller.
        QImage own(size, QImage::Format_ARGB32);
        if (own.isNull())
            throw std::bad_alloc();
        own.fill(Qt::transparent);
        picture.CopyPixels(own, bitmap);
        picture.m_pImage = std::move(own);
    } else if (bitmap.cacheKey() != picture.m_pImage.cacheKey()) {
        // A bitmap still sharing the picture's pixels was not written to.
        picture.CopyPixels(picture.m_pImage, bitmap);
    }
    if (translucent)
        picture.ApplyOpacity();
}

void RunEffect(CQdImage& picture, int nCode, const ImageEffectParams* pParams, QWidget* pView)
{
    QImage& bitmap = picture.m_pImage;
    CImageFilter filter(bitmap.width(), bitmap.height());

    // Without a block, the effects that read one do nothing at all.
    if (ImageEffectReadsSettings(nCode) && !pParams)
        return;
    // Previews of a dialog restart from the picture as it was when the
    // dialog opened. The filters read the backup directly when it is the
    // picture's own size: one pass instead of a copy and a filter.
    if (ImageEffectStartsFromBackup(nCode) && picture.m_bBackup) {
        if (ReadsFromASource(nCode) && BackupFitsThePicture(picture))
            filter.m_pSource = &picture.m_pBackup;
        else
            picture.CopyPixels(picture.m_pImage, picture.m_pBackup);
    }

    switch (nCode) {
    case kEffectBrightness:
        filter.Brightness(bitmap, pParams->nValue1);
        break;
    case kEffectContrast:
        filter.Contrast(bitmap, pParams->nValue1);
        break;
    case kEffectColorBalance:
        filter.ColorBalance(bitmap, pParams->nValue1, pParams->nValue2, pParams->nValue3);
        break;
    case kEffectInvert:
        filter.Invert(bitmap);
        break;
    case kEffectGrayscale:
        filter.Grayscale(bitmap);
        break;
    case kEffectThreshold:
        filter.Threshold(bitmap, pParams->nValue1);
        break;
    case kEffectBlur:
        filter.Convolve(bitmap, kBlurKernel, 5, 25, 0, -1, -1);
        break;
    case kEffectEmboss:
        filter.Emboss(bitmap, pParams->nValue1);
        break;
    case kEffectSharpen:
        filter.Convolve(bitmap, kSharpenKernel, 3, 7, 0, -1, -1);
        break;
    case kEffectSolarize:
        filter.Solarize(bitmap, pParams->nValue1);
        break;
    case kEffectSharpenStrong:
        filter.Convolve(bitmap, kSharpenStrongKernel, 3, 1, 0, -1, -1);
        break;
    case kEffectFadeEdgesPlain:
    case kEffectFadeEdges:
        filter.FadeEdges(bitmap, pParams->nValue1, pParams->SideMask(), pParams->clrBack);
        break;
    case kEffectFlipHorizontal:
        filter.FlipHorizontal(bitmap);
        break;
    case kEffectFlipVertical:
        filter.FlipVertical(bitmap);
        break;
    case kEffectBevel:
        filter.Bevel(bitmap, pParams->nValue1);
        break;
    case kEffectRotateRight:
    case kEffectRotateLeft:
        // The pixel width and height exchange, and the rectangle turns with
        // the picture about its centre, so it is not drawn squashed.
        picture.TurnQuarter(nCode == kEffectRotateRight);
        break;
    default:
        if (IsEdgeCut(nCode))
            CutEdges(picture, nCode, *pParams, pView);
        break;
    }
}

[[maybe_unused]] const bool g_bDispatcherInstalled = [] {
    ImageEffectDispatch::Install(&ApplyImageEffect);
    return true;
}();

} // namespace

bool ImageEffectReadsSettings(int nCode)
{
    switch (nCode) {
    case kEffectBrightness:
    case kEffectContrast:
    case kEffectColorBalance:
    case kEffectThreshold:
    case kEffectEmboss:
    case kEffectSolarize:
    case kEffectFadeEdgesPlain:
    case kEffectFadeEdges:
    case kEffectTornEdges:
    case kEffectSawEdges:
    case kEffectSharkEdges:
    case kEffectWaveEdges:
    case kEffectBevel:
        return true;
    default:
        return false;
    }
}

bool ImageEffectStartsFromBackup(int nCode)
{
    // The effects with settings are the ones their dialogs preview.
    return ImageEffectReadsSettings(nCode);
}

EdgeEffectCompositor InstallEdgeEffectCompositor(EdgeEffectCompositor compositor)
{
    EdgeEffectCompositor previous = std::move(EdgeCompositor());
    EdgeCompositor() = std::move(compositor);
    return previous;
}

void ApplyImageEffect(CQdImage& picture, int nCode, const ImageEffectParams* pParams, QWidget* pView)
{
    if (nCode < kEffectFirst)
        return;
    WaitCursor wait;
    try {
        RunEffect(picture, nCode, pParams, pView);
    } catch (...) {
        AfxMessageBox(kImageProcessingErrorText, MB_OK | MB_ICONERROR);
    }
}
