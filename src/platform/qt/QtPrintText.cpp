/*
 * Turns a size in points into a font in device pixels and measures text with it, rebuilding font
 * and metrics together when the size changes.
 */
#include "platform/qt/QtPrintText.h"

#include <algorithm>
#include <cmath>

#include "platform/qt/QtProgramFont.h"

namespace mirelo {

const QFont& CQtPrintText::Font(int nPoints) {
    // Called for its side effect: it brings m_font to this size.
    Metrics(nPoints);
    return m_font;
}

const QFontMetricsF& CQtPrintText::Metrics(int nPoints) {
    if (m_pMetrics == nullptr || nPoints != m_nPoints) {
        m_font = ProgramFont();
        // At 600 dpi, 10 points give 10 * 600 / 72 = 83.3, so 83 pixels; never below 1.
        m_font.setPixelSize(std::max(1, static_cast<int>(std::lround(nPoints * m_nDpiY / 72.0))));
        m_font.setHintingPreference(QFont::PreferNoHinting);
        m_pMetrics = std::make_unique<QFontMetricsF>(m_font);
        m_nPoints = nPoints;
    }
    return *m_pMetrics;
}

QSizeF CQtPrintText::Extent(const QString& strText, int nPoints) {
    const QFontMetricsF& metrics = Metrics(nPoints);
    return QSizeF(metrics.horizontalAdvance(strText), metrics.ascent());
}

qreal CQtPrintText::Ascent(int nPoints) {
    return Metrics(nPoints).ascent();
}

} // namespace mirelo
