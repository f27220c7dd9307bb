/*
 * Converts the format record field by field at fixed offsets, so the struct's layout in memory
 * never matters to the file.
 */
#include "platform/WaveFormat.h"

#include "platform/ByteOrder.h"

namespace mirelo {

// The last field fills bytes 14 and 15, so p must have room for kFileBytes.
void PCMWAVEFORMAT::ToBytes(std::uint8_t* p) const {
    WriteLe16(p, wFormatTag);
    WriteLe16(p + 2, nChannels);
    WriteLe32(p + 4, nSamplesPerSec);
    WriteLe32(p + 8, nAvgBytesPerSec);
    WriteLe16(p + 12, nBlockAlign);
    WriteLe16(p + 14, wBitsPerSample);
}

PCMWAVEFORMAT PCMWAVEFORMAT::FromBytes(const std::uint8_t* p) {
    PCMWAVEFORMAT f;
    f.wFormatTag = ReadLe16(p);
    f.nChannels = ReadLe16(p + 2);
    f.nSamplesPerSec = ReadLe32(p + 4);
    f.nAvgBytesPerSec = ReadLe32(p + 8);
    f.nBlockAlign = ReadLe16(p + 12);
    f.wBitsPerSample = ReadLe16(p + 14);
    f.wCbSize = 0;
    return f;
}

} // namespace mirelo
