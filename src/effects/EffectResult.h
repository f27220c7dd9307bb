// Why an effect could not run: the result of opening the effect stream, passed on unchanged by
// every routine. Only the opening can fail; once the source is open a routine runs to its end.
// The document turns each cause into the message the user sees (DescribeEffectFailure), so a
// new cause is added here and given its text there.
#pragma once

namespace mirelo {

enum class EEffectResult {
    Ok,
    // No memory for the stream's window buffer.
    NoMemory,
    // The file cannot be opened: it is missing, not readable, a symbolic link, or no descriptor
    // is left.
    CannotOpen,
    // A directory, a FIFO or a device: only a regular file is read.
    NotRegularFile,
    // The header cannot be read in full: the file ends inside it (as the snapshot of an empty
    // sound does), or a read fails.
    ReadFailed,
    // No RIFF WAVE file with a format chunk before its data, or a format other than 8 or 16 bits,
    // mono or stereo.
    NotWave,
};

} // namespace mirelo
