/*
 * Keeps symbols, class factories and sounds in maps keyed by linkage name, and faces in a list
 * searched by name. Adding under a name already present replaces the earlier entry. Looking up a
 * missing name gives an empty result and inserts nothing.
 */
#include "Library.h"

namespace horavel {

void Library::addSymbol(SymbolRef symbol)
{
    // The symbol must not be null, since the key is read from it.
    m_symbols[symbol->linkageName()] = std::move(symbol);
}

void Library::bindClass(const std::string& linkageName, ClassFactory factory)
{
    m_classes[linkageName] = std::move(factory);
}

void Library::addSound(const std::string& linkageName, PcmRef sound)
{
    m_sounds[linkageName] = std::move(sound);
}

void Library::addFace(const Text& name, std::shared_ptr<const Face> face)
{
    for (auto& [n, f] : m_faces)
        if (n == name) {
            f = std::move(face);
            return;
        }
    m_faces.emplace_back(name, std::move(face));
}

SymbolRef Library::symbol(std::string_view linkageName) const
{
    const auto it = m_symbols.find(linkageName);
    return it == m_symbols.end() ? nullptr : it->second;
}

Library::ClassFactory Library::classOf(std::string_view linkageName) const
{
    const auto it = m_classes.find(linkageName);
    return it == m_classes.end() ? nullptr : it->second;
}

PcmRef Library::sound(std::string_view linkageName) const
{
    const auto it = m_sounds.find(linkageName);
    return it == m_sounds.end() ? nullptr : it->second;
}

// The caller gets no ownership: the pointer lasts only while the library or another owner holds
// the face.
const Face* Library::face(const Text& name) const
{
    for (const auto& [n, f] : m_faces)
        if (n == name)
            return f.get();
    return nullptr;
}

std::vector<std::string> Library::linkageNames() const
{
    // Symbols come first, then sounds, each group in name order; a name in both is listed twice.
    std::vector<std::string> names;
    for (const auto& [name, _] : m_symbols)
        names.push_back(name);
    for (const auto& [name, _] : m_sounds)
        names.push_back(name);
    return names;
}

} // namespace horavel
