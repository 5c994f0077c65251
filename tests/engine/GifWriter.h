#pragma once
// Writes small GIF streams for tests and benchmarks: a logical screen with a global colour
// table, graphic control and looping extensions, and images compressed by a plain LZW
// encoder (codes grow to 12 bits and the table is cleared when full, as encoders do).

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace qv::testing {

class TGifWriter {
public:
    // `colors` as 0xRRGGBB; the table is padded to a power of two.
    TGifWriter(int width, int height, std::vector<std::uint32_t> colors) {
        Out = "GIF89a";
        Word(width);
        Word(height);
        int bits = 1;
        while ((1 << bits) < static_cast<int>(colors.size())) {
            ++bits;
        }
        colors.resize(std::size_t{1} << bits, 0);
        Out += static_cast<char>(0x80 | (bits - 1));
        Out += '\0'; // background
        Out += '\0'; // aspect
        for (std::uint32_t c : colors) {
            Out += static_cast<char>(c >> 16);
            Out += static_cast<char>(c >> 8);
            Out += static_cast<char>(c);
        }
    }

    TGifWriter& Loop(int count) {
        Out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        Word(count);
        Out += '\0';
        return *this;
    }

    // delay in hundredths; transparentIndex -1 for none.
    TGifWriter& Control(int disposal, int delayCs, int transparentIndex = -1) {
        Out += "\x21\xF9\x04";
        Out += static_cast<char>((disposal << 2) | (transparentIndex >= 0 ? 1 : 0));
        Word(delayCs);
        Out += static_cast<char>(transparentIndex >= 0 ? transparentIndex : 0);
        Out += '\0';
        return *this;
    }

    // Pixels row by row (in display order; interlaced images are written in pass order).
    TGifWriter& Image(int left, int top, int width, int height,
                      const std::vector<std::uint8_t>& pixels, bool interlaced = false,
                      int codeSize = 8) {
        Out += '\x2C';
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        Out += static_cast<char>(interlaced ? 0x40 : 0);
        std::vector<std::uint8_t> order = pixels;
        if (interlaced) {
            order.clear();
            static constexpr int start[4] = {0, 4, 2, 1};
            static constexpr int step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = start[pass]; y < height; y += step[pass]) {
                    order.insert(order.end(), pixels.begin() + y * width,
                                 pixels.begin() + (y + 1) * width);
                }
            }
        }
        Out += static_cast<char>(codeSize);
        const std::string data = Lzw(order, codeSize);
        for (std::size_t i = 0; i < data.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - i);
            Out += static_cast<char>(n);
            Out.append(data, i, n);
        }
        Out += '\0';
        return *this;
    }

    // An image with LZW data as given (damaged streams).
    TGifWriter& ImageData(int left, int top, int width, int height, int codeSize,
                          const std::string& data) {
        Out += '\x2C';
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        Out += '\0';
        Out += static_cast<char>(codeSize);
        Out += static_cast<char>(data.size());
        Out += data;
        Out += '\0';
        return *this;
    }

    // Codes of a fixed width, packed as LZW data.
    static std::string Pack(std::initializer_list<int> codes, int bits) {
        std::string out;
        std::uint32_t acc = 0;
        int accBits = 0;
        for (int code : codes) {
            acc |= static_cast<std::uint32_t>(code) << accBits;
            accBits += bits;
            while (accBits >= 8) {
                out += static_cast<char>(acc & 0xFF);
                acc >>= 8;
                accBits -= 8;
            }
        }
        if (accBits > 0) {
            out += static_cast<char>(acc & 0xFF);
        }
        return out;
    }

    std::string Finish() { return Out + ";"; }
    const std::string& Bytes() const { return Out; }

    static std::string Lzw(const std::vector<std::uint8_t>& pixels, int codeSize) {
        std::string out;
        std::uint32_t acc = 0;
        int accBits = 0;
        const int clear = 1 << codeSize;
        int bits = codeSize + 1;
        int next = clear + 2;
        std::map<std::uint32_t, int> table;
        auto put = [&](int code) {
            acc |= static_cast<std::uint32_t>(code) << accBits;
            accBits += bits;
            while (accBits >= 8) {
                out += static_cast<char>(acc & 0xFF);
                acc >>= 8;
                accBits -= 8;
            }
        };
        put(clear);
        if (!pixels.empty()) {
            int prefix = pixels[0];
            for (std::size_t i = 1; i < pixels.size(); ++i) {
                const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | pixels[i];
                if (auto it = table.find(key); it != table.end()) {
                    prefix = it->second;
                    continue;
                }
                put(prefix);
                // The decoder widens its codes once its table reaches the next power of
                // two, one code after the encoder's.
                if (next >= (1 << bits) && bits < 12) {
                    ++bits;
                }
                if (next < 4096) {
                    table[key] = next++;
                } else {
                    put(clear);
                    table.clear();
                    bits = codeSize + 1;
                    next = clear + 2;
                }
                prefix = pixels[i];
            }
            put(prefix);
            if (next >= (1 << bits) && bits < 12) {
                ++bits;
            }
        }
        put(clear + 1);
        if (accBits > 0) {
            out += static_cast<char>(acc & 0xFF);
        }
        return out;
    }

private:
    void Word(int v) {
        Out += static_cast<char>(v & 0xFF);
        Out += static_cast<char>((v >> 8) & 0xFF);
    }
    std::string Out;
};

} // namespace qv::testing
