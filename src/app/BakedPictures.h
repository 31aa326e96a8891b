#pragma once
// Pictures decoded once at build time into premultiplied 32-bit pixels, so that loading
// them at start-up is only pointing at them.
//
// The layout, in the byte order of the machine that builds and runs the app: "HPIC",
// version, count; per picture its name's length, the name padded to 4 bytes, width,
// height and the offset of its pixels from the start; then the pixels, each picture's
// rows one after another from a 16-byte boundary.
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace horavel::app {

struct BakedPicture {
    std::string name;
    QImage image; // premultiplied ARGB32
};

// The file for `pictures` (any format; converted).
QByteArray bakePictures(const std::vector<BakedPicture>& pictures);

// The pictures in `data`, as images that read the pixels in place when `data` is aligned
// to 4 bytes (copied otherwise), so `data` must outlive them. A file that is cut short,
// of another version or otherwise malformed gives no pictures at all.
std::vector<BakedPicture> readBakedPictures(const uchar* data, std::size_t size);

} // namespace horavel::app
