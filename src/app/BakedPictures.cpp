/*
 * Packs pictures into one block of bytes and gives them back as images that can point straight
 * into it. bakePictures writes a header, a table with one entry per picture and then the pixels,
 * filling in the pixel offsets last. readBakedPictures walks the same table through Reader, in the
 * same field order, so a change to one side needs the same change on the other. Numbers are copied
 * as raw memory, without byte swapping.
 */
#include "BakedPictures.h"

#include <cstring>
#include <optional>

namespace horavel::app {
namespace {

constexpr char kMagic[4] = {'H', 'P', 'I', 'C'};
constexpr std::uint32_t kVersion = 1;
constexpr int kPixelAlignment = 16;

void put(QByteArray& out, std::uint32_t value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void padTo(QByteArray& out, qsizetype alignment)
{
    while (out.size() % alignment != 0)
        out.append('\0');
}

// Reads the table front to back, refusing to step past the end.
class Reader {
  public:
    Reader(const uchar* data, std::size_t size) : m_data(data), m_size(size) {}
    std::optional<std::uint32_t> word()
    {
        if (m_size - m_at < sizeof(std::uint32_t))
            return std::nullopt;
        std::uint32_t value = 0;
        std::memcpy(&value, m_data + m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    std::optional<std::string> name(std::uint32_t length)
    {
        // The name's length rounded up to a multiple of 4: 5 gives (5 + 3) / 4 * 4 = 8, while 8
        // stays 8. This matches padTo in bakePictures because the fields before a name end on a
        // multiple of 4.
        const std::size_t padded = (std::size_t{length} + 3) / 4 * 4;
        if (m_size - m_at < padded)
            return std::nullopt;
        std::string out(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += padded;
        return out;
    }

  private:
    const uchar* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

QByteArray bakePictures(const std::vector<BakedPicture>& pictures)
{
    std::vector<QImage> images;
    images.reserve(pictures.size());
    for (const BakedPicture& p : pictures)
        images.push_back(p.image.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    QByteArray out(kMagic, sizeof kMagic);
    put(out, kVersion);
    put(out, static_cast<std::uint32_t>(pictures.size()));
    // The table's size does not depend on the offsets: lay it out with placeholders,
    // then fill them in as the pixels are appended.
    std::vector<qsizetype> offsetSlots;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        put(out, static_cast<std::uint32_t>(pictures[i].name.size()));
        out.append(pictures[i].name.data(), static_cast<qsizetype>(pictures[i].name.size()));
        padTo(out, 4);
        put(out, static_cast<std::uint32_t>(images[i].width()));
        put(out, static_cast<std::uint32_t>(images[i].height()));
        offsetSlots.push_back(out.size());
        put(out, 0);
    }
    // The slots are positions rather than pointers, since appending can move the array's memory.
    // Rows go in one by one, so padding at the end of a QImage row stays out of the file.
    for (std::size_t i = 0; i < images.size(); ++i) {
        padTo(out, kPixelAlignment);
        const auto offset = static_cast<std::uint32_t>(out.size());
        std::memcpy(out.data() + offsetSlots[i], &offset, sizeof offset);
        for (int y = 0; y < images[i].height(); ++y)
            out.append(reinterpret_cast<const char*>(images[i].constScanLine(y)), images[i].width() * 4);
    }
    return out;
}

std::vector<BakedPicture> readBakedPictures(const uchar* data, std::size_t size)
{
    if (!data || size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return {};
    Reader in(data + sizeof kMagic, size - sizeof kMagic);
    const auto version = in.word();
    const auto count = in.word();
    // A missing version compares unequal to kVersion, so a header cut short ends here too.
    if (version != kVersion || !count)
        return {};
    const bool aligned = reinterpret_cast<std::uintptr_t>(data) % 4 == 0;
    std::vector<BakedPicture> out;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = in.word();
        const auto name = length ? in.name(*length) : std::nullopt;
        const auto width = in.word();
        const auto height = in.word();
        const auto offset = in.word();
        // Reads that failed above are caught together here. With sides of at most 16384, the byte
        // count below is at most 16384 * 16384 * 4 = 2^30.
        if (!name || !width || !height || !offset || *width == 0 || *height == 0 || *width > 1u << 14 ||
            *height > 1u << 14)
            return {};
        const std::size_t bytes = std::size_t{*width} * *height * 4;
        // Subtracting after the first test avoids a sum of offset and bytes that could wrap
        // around.
        if (*offset > size || size - *offset < bytes)
            return {};
        const int w = static_cast<int>(*width);
        const int h = static_cast<int>(*height);
        QImage image(data + *offset, w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
        // QImage reads 32-bit pixels through aligned loads; a misplaced file is copied.
        out.push_back({*name, aligned ? std::move(image) : image.copy()});
    }
    return out;
}

} // namespace horavel::app
