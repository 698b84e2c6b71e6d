#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit RGB PNG file. The image data is deflated in stored
// (uncompressed) blocks: the file is larger than it could be but any viewer
// reads it, and no compression library is needed.
class TPngWriter {
public:
    // rgb: width * height * 3 bytes, rows top to bottom.
    static bool Write(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);
    // The same for a 16-bit RGB565 frame buffer in the host's byte order.
    static bool WriteRgb565(const std::string& path, uint32_t width, uint32_t height, const uint16_t* pixels);

    static uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
    static uint32_t Adler32(const uint8_t* data, size_t n);
};
