#pragma once
// Every symbol, sound and face of the interface, found by linkage name, and the class
// bound to each symbol that has one.
#include "Face.h"
#include "SymbolDef.h"
#include "audio/Pcm.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace horavel {

class Clip;

class Library {
  public:
    using ClassFactory = std::function<std::shared_ptr<Clip>()>;

    void addSymbol(SymbolRef symbol);
    void bindClass(const std::string& linkageName, ClassFactory factory);
    void addSound(const std::string& linkageName, PcmRef sound);
    void addFace(const Text& name, std::shared_ptr<const Face> face);

    SymbolRef symbol(std::string_view linkageName) const;     // empty when missing
    ClassFactory classOf(std::string_view linkageName) const; // empty when unbound
    PcmRef sound(std::string_view linkageName) const;         // empty when missing
    const Face* face(const Text& name) const;                 // null when missing
    std::vector<std::string> linkageNames() const;

  private:
    // Looked up by string_view without building a string (std::less<>).
    std::map<std::string, SymbolRef, std::less<>> m_symbols;
    std::map<std::string, ClassFactory, std::less<>> m_classes;
    std::map<std::string, PcmRef, std::less<>> m_sounds;
    std::vector<std::pair<Text, std::shared_ptr<const Face>>> m_faces; // a handful: a scan is fastest
};

} // namespace horavel
