#pragma once
// The immutable definition of a symbol: its timeline of frames, each placing and
// removing children at depths, with labels, scripts and sounds. Shared by every
// instance; a live clip holds only its own state.
#include "Picture.h"
#include "Text.h"
#include "TextFormat.h"

#include <QRectF>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace horavel {

class Clip;
class SymbolDef;

struct TextFieldDef {
    double width = 100;
    double height = 20;
    Text text;
    TextFormat format;
    bool multiline = false;
    bool selectable = true;
    bool editable = false;
    bool autosizeLeft = false;
    Text variable; // bound to this variable of the parent, when not empty
};

struct SimpleButtonDef {
    QRectF hitArea;            // in the button's coordinates
    PictureRef picture;        // the same in every state; may be empty
    std::string rollOverSound; // library sounds the button plays itself
    std::string pressSound;
};

struct ShapeDef {
    QRectF rect; // a filled rectangle, used as a mask or a plain shape
    QRgb color = 0x000000;
};

// What a placement puts on the display list.
using PlacementContent = std::variant<std::string /*linkage name*/, std::shared_ptr<const SymbolDef>,
                                      PictureRef, TextFieldDef, SimpleButtonDef, ShapeDef>;

struct Placement {
    int depth = 1;
    PlacementContent content;
    Text name;
    double x = 0;
    double y = 0;
    double alpha = 100;
    int clipDepth = 0; // a mask over the depths above it up to this one
};

// A placement on a frame: what, at which depth, under which name, where, how opaque.
Placement placement(int depth, PlacementContent content, Text name = {}, double x = 0, double y = 0,
                    double alpha = 100);

using FrameScript = std::function<void(Clip& self)>;

struct Frame {
    std::vector<int> remove; // depths whose instances this frame removes
    std::vector<Placement> place;
    FrameScript script;
    std::vector<std::string> sounds;
};

class SymbolDef {
  public:
    explicit SymbolDef(std::string linkageName = {}) : m_linkage(std::move(linkageName)) {}

    // Building (before the definition is shared). Frames are numbered from 1.
    Frame& frame(int number);
    void label(const std::string& label, int frame) { m_labels[label] = frame; }
    // Fixes the definition: works out what each frame's display list holds.
    void finalize();

    const std::string& linkageName() const { return m_linkage; }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    const Frame& frameAt(int number) const { return m_frames.at(number - 1); }
    int frameOfLabel(const std::string& label) const; // 0 when there is none
    // A symbol that is only pictures (one frame, unnamed pictures, no script or sound):
    // its instances draw the pictures themselves instead of holding a child for each.
    bool isPictureOnly() const { return m_pictureOnly; }
    // Depth -> the placement whose instance stands there on that frame.
    const std::map<int, const Placement*>& displayListAt(int number) const { return m_lists.at(number - 1); }

  private:
    std::string m_linkage;
    std::vector<Frame> m_frames;
    std::map<std::string, int> m_labels;
    std::vector<std::map<int, const Placement*>> m_lists;
    bool m_pictureOnly = false;
};

using SymbolRef = std::shared_ptr<const SymbolDef>;

} // namespace horavel
