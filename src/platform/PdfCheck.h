// Whether a file holds a whole PDF document: not empty, ending in "%%EOF", and with the offset
// after "startxref" leading to its cross-reference table. A writer that ran out of disk or
// whose offsets overflowed leaves a file that fails one of these.
#pragma once

namespace mirelo {

// Reads the open file at fd (its position is left alone).
bool IsWholePdf(int fd);

} // namespace mirelo
