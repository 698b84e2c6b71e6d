/*
 * Builds a complete PNG in memory and writes it out in one go. WriteRgb565 widens the pixels to 8
 * bits per channel and calls Write, which lays out the scanlines, wraps them in a zlib stream and
 * puts that into checksummed chunks. The file is opened only once all bytes are ready.
 */
#include "TPngWriter.h"

#include <cstdio>

namespace {

void Be32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length field counts the data alone, while the CRC covers type and data, hence start is taken
// after the length. An empty IEND has length 0 and a CRC over its four letters.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Be32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Be32(out, TPngWriter::Crc32(out.data() + start, out.size() - start));
}

}  // namespace

uint32_t TPngWriter::Crc32(const uint8_t* data, size_t n, uint32_t crc) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    // Inverting here undoes the inversion at the return, so passing an earlier result as crc
    // continues that checksum over further data.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

uint32_t TPngWriter::Adler32(const uint8_t* data, size_t n) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        // Reducing at each byte keeps both sums below 65521, so neither overflows. A single zero
        // byte leaves a = 1 and b = 1, giving 0x00010001.
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

bool TPngWriter::Write(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
    // The cast makes the product size_t, so large dimensions do not wrap at 32 bits where size_t
    // is wider.
    if (width == 0 || height == 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return false;
    // Scanlines, each with filter type 0 (none).
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * width * 3,
                   rgb.begin() + static_cast<long>(y + 1) * width * 3);
    }
    // zlib stream of stored deflate blocks.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block's length has 16 bits. A 240 x 320 image has 320 * 721 = 230720 raw bytes:
        // three blocks of 65535 and a last one of 34115.
        const size_t len = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        // Deflate requires the length's complement after it; both go low byte first, unlike PNG's
        // own big-endian fields.
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + len));
        pos += len;
    } while (pos < raw.size());
    // The checksum covers the uncompressed scanlines, not the block headers.
    Be32(z, Adler32(raw.data(), raw.size()));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Be32(ihdr, width);
    Be32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose runs even after a short write, and its result counts because buffered data may fail
    // only then.
    return std::fclose(f) == 0 && ok;
}

bool TPngWriter::WriteRgb565(const std::string& path, uint32_t width, uint32_t height, const uint16_t* pixels) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        const uint16_t v = pixels[i];
        const uint8_t r = static_cast<uint8_t>((v >> 11) & 0x1F), g = static_cast<uint8_t>((v >> 5) & 0x3F),
                      b = static_cast<uint8_t>(v & 0x1F);
        // Repeating the top bits in the low ones stretches the range fully: red 31 gives 248 | 7 =
        // 255, where a plain shift would stop at 248.
        rgb.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
        rgb.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
        rgb.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
    }
    return Write(path, width, height, rgb);
}
