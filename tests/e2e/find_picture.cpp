// Finds a window's picture inside a screenshot of a whole output, wherever the
// compositor put it:
//   find_picture SCREEN.png WINDOW.png
// Prints "X Y DIFFERENT" for the place where the fewest pixels differ (DIFFERENT is how
// many do there) and exits 0 when none differ, 1 when the best place still differs or
// no place comes within 2 % of the window's pixels ("none"), 2 when a picture cannot
// be read or the window is larger than the screen.
#include <QImage>

#include <cstdio>

namespace {

// Counts differing pixels of `part` placed at (x, y) on `screen`, giving up once
// `enough` have been seen.
qsizetype differences(const QImage& screen, const QImage& part, int x, int y, qsizetype enough)
{
    qsizetype count = 0;
    for (int row = 0; row < part.height(); ++row) {
        const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y + row)) + x;
        const auto* b = reinterpret_cast<const QRgb*>(part.constScanLine(row));
        for (int col = 0; col < part.width(); ++col) {
            if (a[col] != b[col] && ++count >= enough)
                return count;
        }
    }
    return count;
}

// True when at most an eighth of an 8 x 8 grid of pixels spread over `part` differ at
// (x, y): a cheap first look that every place within 2 % of a match passes but
// nearly every other place fails.
bool worthALook(const QImage& screen, const QImage& part, int x, int y)
{
    int count = 0;
    for (int i = 0; i < 8; ++i) {
        const int row = part.height() * (2 * i + 1) / 16;
        const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y + row)) + x;
        const auto* b = reinterpret_cast<const QRgb*>(part.constScanLine(row));
        for (int j = 0; j < 8; ++j) {
            const int col = part.width() * (2 * j + 1) / 16;
            if (a[col] != b[col] && ++count > 8)
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: find_picture SCREEN.png WINDOW.png\n");
        return 2;
    }
    // Alpha is left out: a compositor's screenshot and an X server's may disagree on
    // it where the colour is the same.
    const QImage screen = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage part = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (screen.isNull() || part.isNull() || part.width() > screen.width() ||
        part.height() > screen.height()) {
        std::fprintf(stderr,
                     "find_picture: cannot read the pictures, or the window is larger than the screen\n");
        return 2;
    }
    // Places that differ in more pixels than this are not looked at further: the search
    // stays quick where the window is missing altogether.
    const qsizetype nearEnough = part.width() * part.height() / 50 + 1;
    qsizetype best = nearEnough;
    int bestX = 0;
    int bestY = 0;
    for (int y = 0; y + part.height() <= screen.height() && best > 0; ++y) {
        for (int x = 0; x + part.width() <= screen.width() && best > 0; ++x) {
            if (!worthALook(screen, part, x, y))
                continue;
            const qsizetype d = differences(screen, part, x, y, best);
            if (d < best) {
                best = d;
                bestX = x;
                bestY = y;
            }
        }
    }
    if (best == nearEnough) {
        std::printf("none\n");
        return 1;
    }
    std::printf("%d %d %lld\n", bestX, bestY, static_cast<long long>(best));
    return best == 0 ? 0 : 1;
}
