// Text on a printer's page: the program's font at a size in points on paper, set in pixels of a
// device of the printer's vertical resolution, so that a page measures and draws its labels
// alike on a printer, in a PDF and scaled down in the preview. Hinting is off, so a line's box
// grows with the size and not with the screen's grid. The font of the last size asked for is
// kept.
#pragma once

#include <memory>

#include <QFont>
#include <QFontMetricsF>
#include <QSizeF>
#include <QString>

namespace mirelo {

class CQtPrintText {
public:
    explicit CQtPrintText(int nDpiY) : m_nDpiY(nDpiY) {}
    const QFont& Font(int nPoints);
    // The advance of the text and the font's ascent, in device dots.
    QSizeF Extent(const QString& strText, int nPoints);
    qreal Ascent(int nPoints);

private:
    const QFontMetricsF& Metrics(int nPoints);

    int m_nDpiY;
    int m_nPoints = 0;
    QFont m_font;
    std::unique_ptr<QFontMetricsF> m_pMetrics;
};

} // namespace mirelo
