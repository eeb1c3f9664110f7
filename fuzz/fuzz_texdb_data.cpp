// A texture cache data file under the record that announces it: the input's first 32 bytes
// are the record's eight sizes and codes (Width ... Format), the rest is the data file.
#include <cstring>

#include "FuzzSupport.h"
#include "FuzzTexdb.h"
#include "support/TexdbWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        uint32_t fields[8] = {};
        std::memcpy(fields, data, size < sizeof fields ? size : sizeof fields);
        TEXTURE_IMAGE header;
        header.Width = fields[0];
        header.Height = fields[1];
        header.SourceWidth = fields[2];
        header.SourceHeight = fields[3];
        header.Depth = fields[4];
        header.Levels = fields[5];
        header.Type = fields[6];
        header.Format = fields[7];
        TESTS::TEXDB_WRITER writer;
        writer.AddRecord("key", header, 7);
        const size_t rest = size > sizeof fields ? size - sizeof fields : 0;
        FUZZ::LoadFromTexdb(writer.IndexBytes(), 7, FUZZ::Bytes(data + size - rest, rest), "key");
    });
    return 0;
}
