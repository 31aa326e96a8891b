// Decodes the stage pictures once, at build time, into the form the app draws from
// (see BakedPictures.h). Usage: bake_pictures OUTPUT PNG...
#include "BakedPictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bake_pictures OUTPUT PNG...\n");
        return 2;
    }
    std::vector<horavel::app::BakedPicture> pictures;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QImage image(path);
        if (image.isNull()) {
            std::fprintf(stderr, "bake_pictures: cannot read %s\n", argv[i]);
            return 1;
        }
        pictures.push_back({QFileInfo(path).completeBaseName().toStdString(), std::move(image)});
    }
    const QByteArray baked = horavel::app::bakePictures(pictures);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(baked) != baked.size()) {
        std::fprintf(stderr, "bake_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
