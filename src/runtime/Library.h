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

namespace horavel {

class Clip;

class Library {
public:
    using ClassFactory = std::function<std::shared_ptr<Clip>()>;

    void addSymbol(SymbolRef symbol);
    void bindClass(const std::string& linkageName, ClassFactory factory);
    void addSound(const std::string& linkageName, PcmRef sound);
    void addFace(const Text& name, std::shared_ptr<const Face> face);

    SymbolRef symbol(const std::string& linkageName) const;     // empty when missing
    ClassFactory classOf(const std::string& linkageName) const; // empty when unbound
    PcmRef sound(const std::string& linkageName) const;         // empty when missing
    const Face* face(const Text& name) const;                   // null when missing
    std::vector<std::string> linkageNames() const;

private:
    std::map<std::string, SymbolRef> m_symbols;
    std::map<std::string, ClassFactory> m_classes;
    std::map<std::string, PcmRef> m_sounds;
    std::map<Text, std::shared_ptr<const Face>> m_faces;
};

} // namespace horavel
