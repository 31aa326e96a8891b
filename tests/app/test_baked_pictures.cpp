// The pictures decoded at build time read back as the very pixels they were made from,
// and a damaged file gives no pictures rather than garbage or a read past its end.
#include "AssetLibrary.h"
#include "BakedPictures.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QResource>

#include <cstring>
#include <vector>

namespace horavel::app {
namespace {

// Makes a picture whose colour and alpha change from pixel to pixel, so swapped rows, columns or
// channels show up. Partial alpha matters because premultiplying then alters the colours: at x 2,
// y 1 the alpha is 62 + 17 = 79. qRgba keeps only the low 8 bits of a channel, so sums above 255
// wrap.
QImage sample(int w, int h, QRgb seed)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgba(qRed(seed) + x * 7, qGreen(seed) + y * 5, qBlue(seed) ^ (x * y),
                                 (x * 31 + y * 17) % 256));
    return image;
}

// Returns equal pictures on each call, so a test can bake one set and compare against another.
std::vector<BakedPicture> samples()
{
    // Odd widths and name lengths exercise the padding of the table and the pixels.
    return {{"a", sample(3, 2, 0x102030)},
            {"panel_with_a_long_name", sample(17, 5, 0x405060)},
            {"dot", sample(1, 1, 0xA0B0C0)}};
}

TEST(BakedPictures, ReadBackAsThePremultipliedPixelsTheyWereMadeFrom)
{
    const std::vector<BakedPicture> in = samples();
    const QByteArray file = bakePictures(in);
    // The pictures may point into these bytes, so file has to stay alive and unchanged as long as
    // out is used.
    const auto out = readBakedPictures(reinterpret_cast<const uchar*>(file.constData()),
                                       static_cast<std::size_t>(file.size()));
    // The sizes must match before the loop indexes both vectors.
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(in[i].name);
        EXPECT_EQ(out[i].name, in[i].name);
        EXPECT_EQ(out[i].image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(out[i].image, in[i].image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // Aligned data is read in place, not copied.
    EXPECT_GE(out[1].image.constBits(), reinterpret_cast<const uchar*>(file.constData()));
    // With the check above, this places the pixel pointer inside the file's own bytes.
    EXPECT_LT(out[1].image.constBits(), reinterpret_cast<const uchar*>(file.constData()) + file.size());
}

TEST(BakedPictures, MisalignedDataIsCopiedNotReadInPlace)
{
    const QByteArray file = bakePictures(samples());
    QByteArray shifted(file.size() + 1, '\0');
    // Moves the same file one byte into a larger buffer, so its contents are intact and only the
    // alignment differs.
    std::memcpy(shifted.data() + 1, file.constData(), static_cast<std::size_t>(file.size()));
    const auto* start = reinterpret_cast<const uchar*>(shifted.constData()) + 1;
    const auto out = readBakedPictures(start, static_cast<std::size_t>(file.size()));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].image, samples()[1].image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The pixels must lie outside the shifted file, before its start or at or after its end, which
    // shows they were copied.
    EXPECT_TRUE(out[1].image.constBits() < start || out[1].image.constBits() >= start + file.size());
}

TEST(BakedPictures, DamagedFilesGiveNoPictures)
{
    const QByteArray good = bakePictures(samples());
    struct Case {
        const char* what;
        QByteArray file;
    };
    // QByteArray shares its data until one copy is written to, so damaging this one leaves good
    // intact for the other cases.
    QByteArray otherVersion = good;
    // Byte 4 is the first byte of the version, right after the four bytes of magic.
    otherVersion[4] = 9;
    QByteArray hugeWidth = good;
    // The first picture's width follows magic, version, count, name length and "a" padded.
    const quint32 huge = 0x7FFFFFFF;
    // Four fields of 4 bytes and the name "a" padded to 4 come first, so the width starts at byte
    // 20.
    std::memcpy(hugeWidth.data() + 20, &huge, sizeof huge);
    QByteArray offsetPastEnd = good;
    // An offset equal to the file's size points just behind the last byte, where not even one
    // pixel fits.
    const quint32 past = static_cast<quint32>(good.size());
    std::memcpy(offsetPastEnd.data() + 28, &past, sizeof past);
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not baked pictures", QByteArray("\x89PNG\r\n\x1a\n0000000000000000", 24)},
        {"other version", otherVersion},
        {"cut in the table", good.left(30)},
        {"cut in the pixels", good.left(good.size() - 1)},
        {"absurd width", hugeWidth},
        {"pixels past the end", offsetPastEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(readBakedPictures(reinterpret_cast<const uchar*>(c.file.constData()),
                                      static_cast<std::size_t>(c.file.size()))
                        .empty());
    }
}

TEST(BakedPictures, TheEmbeddedFileHoldsEveryPictureAndIsReadInPlace)
{
    const auto assets = AssetLibrary::load();
    const QResource baked(":/baked/pictures.bin");
    ASSERT_TRUE(baked.isValid());
    // For a compressed resource data() would give the compressed bytes, so reading pixels in place
    // depends on this.
    EXPECT_EQ(baked.compressionAlgorithm(), QResource::NoCompression);
    const PictureRef background = assets->picture("bg_projects");
    ASSERT_TRUE(background);
    const uchar* pixels = background->image().constBits();
    EXPECT_GE(pixels, baked.data());
    // The pixel pointer must fall within the resource's memory, so loading made no copy of this
    // picture.
    EXPECT_LT(pixels, baked.data() + baked.size());
    EXPECT_GE(assets->pictureNames().size(), 50u);
}

} // namespace
} // namespace horavel::app
