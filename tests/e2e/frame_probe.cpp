// Watches a part of the X screen while something happens: grabs a rectangle of the root
// window, runs a command (an xdotool move or click), then grabs the rectangle again every
// few milliseconds for a while. Prints one line per grab, "MS LUMINANCE": the
// milliseconds since the command returned (the grab taken before it is at -1) and the
// mean luminance of the rectangle, from 0 to 1.
//
// Usage: frame_probe X Y WIDTH HEIGHT DURATION_MS COMMAND [ARGUMENT...]
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double luminance(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            sum += 0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]);
    }
    const double pixels = static_cast<double>(rgb.width()) * rgb.height();
    return pixels > 0 ? sum / pixels / 255.0 : 0.0;
}

// Runs the command and waits for it; false when it could not run or failed.
bool run(char** argv)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT DURATION_MS COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const auto duration = std::chrono::milliseconds(std::atoi(argv[5]));
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 2;
    auto grab = [&] { return luminance(screen->grabWindow(0, x, y, width, height).toImage()); };

    std::printf("-1 %.5f\n", grab());
    if (!run(argv + 6)) {
        std::fprintf(stderr, "frame_probe: the command failed\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::vector<std::pair<double, double>> samples;
    for (Clock::time_point now = start; now - start < duration; now = Clock::now()) {
        const double level = grab();
        samples.emplace_back(std::chrono::duration<double, std::milli>(now - start).count(), level);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    for (const auto& [ms, level] : samples)
        std::printf("%.1f %.5f\n", ms, level);
    return 0;
}
