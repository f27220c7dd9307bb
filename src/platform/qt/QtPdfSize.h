// How large a print job's PDF grows, known before it is printed: the pages the job takes, and
// the bytes the toolkit's PDF writer gives them, measured by writing a few of the job's own
// pages into memory. The writer counts its file offsets in a signed 32-bit number: a file past
// kMaxPdfBytes gets a broken cross-reference table, so a larger job cannot be printed whole.
#pragma once

#include <cstdint>

#include <QPrinter>

#include "platform/Document.h"
#include "platform/qt/QtPrintDC.h"

namespace mirelo {

constexpr std::uint64_t kMaxPdfBytes = 0x7fffffffu;

// The bytes of the PDF of a job of uPages on the printer: the mean of the job's first, middle
// and last full pages as the writer writes them (each with its page objects and its entries
// in the cross-reference table), times uPages, and the document's own part.
std::uint64_t EstimatePdfBytes(CView& view, QPrinter& printer, unsigned uPages);

} // namespace mirelo
