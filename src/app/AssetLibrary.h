#pragma once
// The library of the interface: every picture, type face, sound and symbol, loaded
// from the executable's embedded resources, with the interface classes bound to their
// symbols. Blurred pictures are made from their sharp ones as the library loads.
#include "Library.h"
#include "Picture.h"

#include <QByteArray>
#include <QIcon>

#include <map>
#include <memory>
#include <string>

namespace horavel::app {

class AssetLibrary {
  public:
    // Loads everything; a missing resource leaves its picture empty (drawn as nothing).
    static std::shared_ptr<AssetLibrary> load();

    const std::shared_ptr<Library>& library() const { return m_library; }
    // A loaded picture by its file's base name, e.g. "bg_projects".
    PictureRef picture(const std::string& name) const;
    // Every loaded picture's name, in order.
    std::vector<std::string> pictureNames() const;
    // The wristwatch in 16, 32 and 48 pixels.
    QIcon icon() const;

    // The 32 linkage names of the library.
    static const std::vector<std::string>& linkageNames();

  private:
    AssetLibrary();
    void loadPictures();
    void loadFacesAndSounds();
    void defineSymbols();
    void bindClasses();
    // Room for the blur to spread left and right of the sharp picture, or none where the
    // picture must keep its box (a clip that takes the pointer over its pictures).
    enum class BlurRoom { Spread, KeepBox };
    PictureRef horizontallyBlurred(const std::string& name, int radius, QPointF at = {},
                                   BlurRoom room = BlurRoom::Spread);

    std::shared_ptr<Library> m_library;
    std::map<std::string, PictureRef> m_pictures;
    // The pictures' pixels when the embedded file had to be unpacked (it is stored
    // uncompressed so that the pictures can be drawn from where they lie).
    QByteArray m_unpackedPictures;
};

} // namespace horavel::app
